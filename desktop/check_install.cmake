# Installs the build into a fresh prefix and checks, for every program, the executable,
# its desktop entry (Italian and English, with its search words) and its icon, its manual
# page and its metadata, its example scripts, and what the installed program says of
# itself: its map in --help as the README's table writes it, and where its examples are,
# in --help and when there is no display; and the README and the licence beside them.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder to install into>
#         -DPROGRAMS=<name,name,...> -DSOURCE=<the project's folder>
#         -DDOCDIR=<the documentation's folder under the prefix>
#         -DMANDIR=<the manual's folder> -DDATADIR=<the data's folder> -P check_install.cmake

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" programs "${PROGRAMS}")
if(NOT programs)
    message(FATAL_ERROR "no programs to check")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

# The README's table of maps: "| `planix` | the affine map of the plane, x' = ... |".
file(STRINGS "${SOURCE}/README.md" table REGEX "^\\| `" ENCODING UTF-8)
file(REAL_PATH "${PREFIX}" real_prefix)

# Runs the installed program with `arguments` and no display at all.
function(run_without_display program status_var out_var err_var)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            --unset=QT_QPA_PLATFORM "${program}" ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    set(${status_var} "${status}" PARENT_SCOPE)
    set(${out_var} "${out}" PARENT_SCOPE)
    set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(file README.md copyright)
    if(NOT EXISTS "${PREFIX}/${DOCDIR}/${file}")
        string(APPEND faults "\n  no ${PREFIX}/${DOCDIR}/${file}")
    endif()
endforeach()
set(icons_seen "")
set(comments_seen "")
foreach(name IN LISTS programs)
    set(program "${PREFIX}/bin/${name}")
    set(entry "${PREFIX}/share/applications/${name}.desktop")
    set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/${name}.svg")

    if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
        string(APPEND faults "\n  no program ${program}")
    else()
        # Headless, on an empty script: it starts, builds its forms and ends with 0.
        execute_process(COMMAND "${program}" --script /dev/null RESULT_VARIABLE status
                        OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT status EQUAL 0)
            string(APPEND faults "\n  ${program} --script /dev/null: ${status} ${err}")
        endif()
    endif()

    if(NOT EXISTS "${entry}")
        string(APPEND faults "\n  no desktop entry ${entry}")
    else()
        file(STRINGS "${entry}" lines ENCODING UTF-8)
        list(GET lines 0 first)
        if(NOT first STREQUAL "[Desktop Entry]")
            string(APPEND faults "\n  ${entry} opens with ${first}")
        endif()
        foreach(expected "Type=Application" "Exec=${name}" "Icon=${name}"
                         "Categories=Education;Math;")
            set(found FALSE)
            foreach(line IN LISTS lines)
                if(line STREQUAL expected)
                    set(found TRUE)
                endif()
            endforeach()
            if(NOT found)
                string(APPEND faults "\n  ${entry} lacks ${expected}")
            endif()
        endforeach()
        # The name, the comment and what it explores are each program's own, in Italian
        # and in English; they must be there, filled in, with the search words of both.
        foreach(key Name Comment GenericName Keywords "Name\\[en\\]" "Comment\\[en\\]"
                    "GenericName\\[en\\]")
            set(value "")
            foreach(line IN LISTS lines)
                if(line MATCHES "^${key}=(.+)$")
                    set(value "${CMAKE_MATCH_1}")
                endif()
            endforeach()
            if(value STREQUAL "" OR value MATCHES "@")
                string(APPEND faults "\n  ${entry} has no ${key}")
            endif()
            set(${key} "${value}")
        endforeach()
        foreach(word dinamica mappa caos orbita dynamics map chaos orbit)
            if(NOT ";${Keywords};" MATCHES ";${word};")
                string(APPEND faults "\n  ${entry}: no keyword ${word} in ${Keywords}")
            endif()
        endforeach()
        if(NOT GenericName MATCHES "^Esploratore ")
            string(APPEND faults "\n  ${entry}: GenericName ${GenericName} says not what it explores")
        endif()
        # One main category only, so that no menu lists a program twice.
        foreach(line IN LISTS lines)
            if(line MATCHES "^Categories=" AND NOT line STREQUAL "Categories=Education;Math;")
                string(APPEND faults "\n  ${entry} has ${line}")
            endif()
        endforeach()
        # Each comment is the program's own: builds of one map tell their parameters, and
        # those are the ones the program itself starts with.
        if(Comment IN_LIST comments_seen)
            string(APPEND faults "\n  ${entry}: another program has the comment ${Comment}")
        endif()
        list(APPEND comments_seen "${Comment}")
        if(name MATCHES "^varek")
            set(script "${PREFIX}/parameters.txt")
            file(WRITE "${script}" "print para11\nprint para22\n")
            execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=it_IT.UTF-8
                                    "${program}" --script "${script}"
                            OUTPUT_VARIABLE shown RESULT_VARIABLE status)
            set(parameters "none")
            if(shown MATCHES "para11: ([^\n]*)\npara22: ([^\n]*)\n")
                set(parameters "a = ${CMAKE_MATCH_1} e b = ${CMAKE_MATCH_2}")
            endif()
            string(FIND "${Comment}" "${parameters}" given)
            if(given EQUAL -1)
                string(APPEND faults "\n  ${entry}: the comment ${Comment} does not give the "
                       "parameters the program starts with: ${shown}")
            endif()
        endif()
    endif()

    # Its manual page and its metadata, written from the program.
    foreach(file "${MANDIR}/man1/${name}.1.gz" "${DATADIR}/metainfo/org.dynlab.${name}.metainfo.xml")
        if(NOT EXISTS "${PREFIX}/${file}")
            string(APPEND faults "\n  no ${PREFIX}/${file}")
        endif()
    endforeach()

    if(NOT EXISTS "${icon}")
        string(APPEND faults "\n  no icon ${icon}")
    else()
        file(READ "${icon}" svg)
        if(NOT svg MATCHES "<svg[ \t\r\n]")
            string(APPEND faults "\n  ${icon} is not an SVG picture")
        endif()
        # A menu tells every program apart by its icon too.
        file(SHA256 "${icon}" drawn)
        if(drawn IN_LIST icons_seen)
            string(APPEND faults "\n  ${icon} is the icon of another program")
        endif()
        list(APPEND icons_seen ${drawn})
    endif()

    # The map, on a line of its own in --help, as the README's table writes it: the table's
    # text from "x' =" begins with the line, and the formula ends there.
    if(EXISTS "${program}")
        run_without_display("${program}" status help err --help)
        set(map "")
        if(help MATCHES "\n(x' = [^\n]*)\n")
            set(map "${CMAKE_MATCH_1}")
        endif()
        set(row "")
        foreach(line IN LISTS table)
            if(line MATCHES "^\\| [^|]*`${name}`[^|]*\\| ([^|]*) \\|$")
                set(row "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        string(FIND "${row}" "x' =" at)
        if(map STREQUAL "" OR row STREQUAL "" OR at EQUAL -1)
            string(APPEND faults "\n  ${name}: no map in --help (\"${map}\") or in the README "
                   "(\"${row}\")")
        else()
            string(SUBSTRING "${row}" ${at} -1 formula)
            string(LENGTH "${map}" length)
            string(SUBSTRING "${formula}" 0 ${length} head)
            string(SUBSTRING "${formula}" ${length} 1 next)
            if(NOT head STREQUAL map OR NOT next MATCHES "^[,:]?$")
                string(APPEND faults "\n  ${name} --help shows the map\n    ${map}\n  the "
                       "README writes\n    ${formula}")
            endif()
        endif()

        # Its examples, installed as they are in the source, and named by --help and by
        # the message of a start without a display. The varek builds share varek's.
        string(REGEX REPLACE "[0-9]+$" "" folder "${name}")
        set(examples "${real_prefix}/${DOCDIR}/examples/${folder}")
        file(GLOB sources RELATIVE "${SOURCE}/examples/${folder}"
             "${SOURCE}/examples/${folder}/*.txt")
        file(GLOB installed RELATIVE "${examples}" "${examples}/*.txt")
        if(NOT sources OR NOT sources STREQUAL installed)
            string(APPEND faults "\n  ${examples} holds \"${installed}\", the source "
                   "\"${sources}\"")
        endif()
        foreach(script IN LISTS sources)
            file(READ "${SOURCE}/examples/${folder}/${script}" original)
            file(READ "${examples}/${script}" copy)
            if(NOT original STREQUAL copy)
                string(APPEND faults "\n  ${examples}/${script} differs from the source's")
            endif()
        endforeach()
        string(FIND "${help}" "\n  ${examples}\n" named)
        if(named EQUAL -1)
            string(APPEND faults "\n  ${name} --help does not name ${examples}:\n${help}")
        endif()
        run_without_display("${program}" status out err)
        string(FIND "${err}" "example scripts in ${examples};" named)
        if(NOT status EQUAL 1 OR named EQUAL -1)
            string(APPEND faults "\n  ${name} without a display: ${status} ${err}")
        endif()
    endif()
endforeach()

if(faults)
    message(FATAL_ERROR "the install is incomplete:${faults}")
endif()
message(STATUS "installed and checked: ${programs}")
