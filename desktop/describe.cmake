# Writes a program's manual page (Italian, section 1, gzip-compressed) and its AppStream
# metadata from what the built program says of itself in --help: its map, its options
# and its script's commands, so that neither can fall behind the program. Run by the
# build once the program is built.
#   cmake -DPROGRAM=<the built program> -DNAME=<its name> -DCOMMENT=... -DCOMMENT_EN=...
#         -DGENERIC=... -DGENERIC_EN=... -DKEYWORDS=<word,word,...> -DPROGRAMS=<all, a,b>
#         -DVERSION=... -DEXAMPLES=<its examples, as the package installs them>
#         -DDOCDIR=<the documentation, as the package installs it>
#         -DEXAMPLES_SOURCE=<its examples in the source> -DSOURCE=<this folder>
#         -DMAN=<page to write> -DMETAINFO=<file to write>
#         -P describe.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        "${PROGRAM}" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: ${status} ${errors}")
endif()

# The Italian of the options and of the script's commands, by name; one the table does
# not know yet keeps the program's English text.
set(option_it_help "mostra l'uso, la mappa, le opzioni, i comandi dello script e dove sono gli esempi, ed esce")
set(option_it_help-all "come \\-\\-help")
set(option_it_version "mostra la versione e la licenza, ed esce")
set(option_it_script "gira senza schermo, con FILE (\\- per lo standard input) come input dello studente")
set(option_it_open "apre all'avvio FILE (una figura o dati che il programma ha esportato), prima del primo comando dello script")
set(option_it_show "con \\-\\-script, recita lo script sullo schermo, con le finestre come le vede lo studente")
set(option_it_pace "con \\-\\-show, attende MS millisecondi tra un comando e il successivo")
set(command_it_set "tutto il testo della casella C diventa TEXT (anche vuoto), in una sola modifica")
set(command_it_type "TEXT scritto alla fine del testo di C, un carattere alla volta")
set(command_it_back "N cancellazioni all'indietro (1 se N manca)")
set(command_it_click "un clic su un pulsante, su una casella di spunta (che cambia stato) o su una voce di menu")
set(command_it_value "il valore di una casella di spunta o di una barra di scorrimento diventa N")
set(command_it_move "il puntatore si sposta sulla finestra F in X Y (coordinate della finestra, o della sua figura)")
set(command_it_press "il pulsante B del mouse (1 sinistro, 2 destro) premuto e rilasciato in X Y")
set(command_it_wheel "la rotella gira di N scatti in X Y della figura di F (positivi ingrandiscono, negativi rimpiccioliscono)")
set(command_it_drag "un trascinamento col pulsante sinistro sulla figura di F da X1 Y1 a X2 Y2")
set(command_it_answer "la prossima finestra di input, di scelta del file o domanda riceve TEXT")
set(command_it_accept "la prossima finestra di input o di scelta del file riceve il suo valore proposto; una domanda Sì")
set(command_it_cancel "la prossima finestra di input o di scelta del file è annullata; una domanda No; una finestra di avanzamento Annulla")
set(command_it_choose "il prossimo menu a comparsa sceglie la voce E")
set(command_it_idle "passano N cessioni del controllo senza input (nessuna se non gira un Loop)")
set(command_it_print "stampa «C: » e ciò che C mostra (testo, didascalia o valore)")
set(command_it_pixel "stampa «F (X, Y): #RRGGBB», il colore della figura di F in X Y")
set(command_it_geometry "stampa «F: sinistra alto larghezza altezza» in twip (15 per pixel)")
set(command_it_wait "attende che il lavoro in sottofondo sia finito (al più S secondi, 60 se S manca)")

# What every program lets a student do, in both languages.
set(DESCRIPTION_IT "Con questo programma del laboratorio di sistemi dinamici lo studente \
itera la mappa passo per passo da un punto iniziale e ne segue l'orbita come numeri in \
un pannello di controllo e come figure; il menu «Analisi» ne elenca le orbite periodiche \
con la loro stabilità e ne calcola gli esponenti di Lyapunov, e il menu «Esporta» salva \
figure e dati. Il programma gira anche senza schermo, guidato da uno script che fa le \
veci dello studente.")
set(DESCRIPTION_EN "With this program of the dynamical systems lab students iterate the \
map step by step from a start point and follow its orbit as numbers on a control panel \
and as pictures; the menu “Analisi” lists its periodic orbits with their stability and \
computes its Lyapunov exponents, and the menu “Esporta” saves pictures and data. Every \
text the student reads is Italian. The program also runs without a display, driven by a \
script that stands for the student.")

# Text as roff prints it: backslashes and minus signs escaped, no line read as a request.
function(roff text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(xml text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The map, on a line of its own after the description.
if(NOT help MATCHES "\n(x' = [^\n]*)\n")
    message(FATAL_ERROR "${PROGRAM} --help names no map:\n${help}")
endif()
set(map "${CMAKE_MATCH_1}")

# The help's sections, each a block of indented lines after its heading.
string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(section "")
set(options "")
set(commands "")
set(entry "")
foreach(line IN LISTS lines)
    if(line MATCHES "^Options:")
        set(section options)
        continue()
    elseif(line MATCHES "^Script commands")
        set(section commands)
        continue()
    elseif(NOT line MATCHES "^  ")
        set(section "")
        continue()
    endif()
    if(section STREQUAL "options")
        # "  -v, --version   Displays ..." and its wrapped lines, further indented.
        if(line MATCHES "^  (-[^ ].*[^ ])  +([^ ].*)$")
            list(APPEND options "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
        elseif(line MATCHES "^  (-[^ ]*)$")
            list(APPEND options "${CMAKE_MATCH_1}|")
        elseif(options AND line MATCHES "^ +(.*)$")
            list(POP_BACK options last)
            string(APPEND last " ${CMAKE_MATCH_1}")
            string(REPLACE "| " "|" last "${last}")
            list(APPEND options "${last}")
        endif()
    elseif(section STREQUAL "commands" AND line MATCHES "^  ([a-z]+)( [^ ]+( [^ ]+)*)?  +(.*)$")
        list(APPEND commands "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_4}")
    endif()
endforeach()
if(NOT options OR NOT commands)
    message(FATAL_ERROR "${PROGRAM} --help: no options or no script commands:\n${help}")
endif()

set(OPTIONS "")
foreach(option IN LISTS options)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" _ "${option}")
    set(names "${CMAKE_MATCH_1}")
    set(meaning "${CMAKE_MATCH_2}")
    set(key "")
    if(names MATCHES "--([a-z-]+)")
        set(key "${CMAKE_MATCH_1}")
    endif()
    roff("${names}" names)
    string(REGEX REPLACE "<([A-Z]+)>" "\\\\fI\\1\\\\fR" names "${names}")
    if(DEFINED option_it_${key})
        set(meaning "${option_it_${key}}")
    else()
        roff("${meaning}" meaning)
    endif()
    string(APPEND OPTIONS ".TP\n.B ${names}\n${meaning}.\n")
endforeach()

set(COMMANDS "")
foreach(command IN LISTS commands)
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" _ "${command}")
    set(word "${CMAKE_MATCH_1}")
    set(arguments "${CMAKE_MATCH_2}")
    set(meaning "${CMAKE_MATCH_3}")
    roff("${arguments}" arguments)
    if(DEFINED command_it_${word})
        set(meaning "${command_it_${word}}")
    else()
        roff("${meaning}" meaning)
    endif()
    string(APPEND COMMANDS ".TP\n.B ${word}\\fI${arguments}\\fR\n${meaning}\n")
endforeach()

# The first example script in the source, as the page's example.
file(GLOB scripts RELATIVE "${EXAMPLES_SOURCE}" "${EXAMPLES_SOURCE}/*.txt")
if(NOT scripts)
    message(FATAL_ERROR "no example scripts in ${EXAMPLES_SOURCE}")
endif()
list(SORT scripts)
list(GET scripts 0 EXAMPLE)

string(TOUPPER "${NAME}" NAME_UPPER)
string(SUBSTRING "${GENERIC}" 0 1 first)
string(SUBSTRING "${GENERIC}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(GENERIC_LOWER "${first}${rest}")
set(SEE_ALSO "")
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(other IN LISTS programs)
    if(NOT other STREQUAL NAME)
        if(SEE_ALSO)
            string(APPEND SEE_ALSO ",\n")
        endif()
        string(APPEND SEE_ALSO ".BR ${other} (1)")
    endif()
endforeach()

# The metadata, in XML's escapes.
foreach(variable COMMENT COMMENT_EN GENERIC GENERIC_EN DESCRIPTION_EN DESCRIPTION_IT)
    xml("${${variable}}" xml_${variable})
endforeach()
xml("${map}" xml_MAP)
set(KEYWORDS_XML "")
string(REPLACE "," ";" keywords "${KEYWORDS}")
foreach(keyword IN LISTS keywords)
    xml("${keyword}" keyword)
    list(APPEND KEYWORDS_XML "    <keyword>${keyword}</keyword>")
endforeach()
list(JOIN KEYWORDS_XML "\n" KEYWORDS_XML)
file(READ "${SOURCE}/metainfo/program.metainfo.xml.in" template)
foreach(variable COMMENT COMMENT_EN GENERIC GENERIC_EN DESCRIPTION_EN DESCRIPTION_IT MAP)
    string(REPLACE "@${variable}@" "${xml_${variable}}" template "${template}")
endforeach()
string(CONFIGURE "${template}" metainfo @ONLY)
file(WRITE "${METAINFO}" "${metainfo}")

string(STRIP "${OPTIONS}" OPTIONS)
string(STRIP "${COMMANDS}" COMMANDS)

# The page, in roff's escapes, then gzip-compressed as manual pages are installed.
set(MAP "${map}")
foreach(variable MAP DESCRIPTION_IT EXAMPLES DOCDIR EXAMPLE COMMENT GENERIC_LOWER)
    roff("${${variable}}" ${variable})
endforeach()
get_filename_component(man_folder "${MAN}" DIRECTORY)
get_filename_component(man_name "${MAN}" NAME)
configure_file("${SOURCE}/man/program.1.in" "${MAN}" @ONLY)
file(REMOVE "${MAN}.gz")
execute_process(COMMAND gzip -9nf "${man_name}" WORKING_DIRECTORY "${man_folder}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${MAN}: ${status}")
endif()
