# Runs every script the README gives, each through the program it names, headless, and
# checks that it ends with status 0. A script is given by a command line that starts a
# program of the suite with --script:
#   - in a fenced block, `build/bin/PROGRAM ... --script - <<'END'` and the lines that
#     follow up to END (the heredoc), or `--script FILE` with FILE in the project;
#   - in running text, a `build/bin/PROGRAM ... --script FILE` code span.
# Every line of a fenced block that names --script must be such a command line for a
# program of the suite, with its heredoc closed inside the block: one the test cannot
# attribute to a program fails the test, as does a README that gives no script at all.
# Running text that names --script without a program's name after build/bin/
# (`--script FILE`, `build/bin/PROGRAM --script FILE`) describes the option, and runs
# nothing.
#   cmake -DREADME=<README.md> -DSOURCE=<the project's folder> -DBIN=<built programs>
#         -DPROGRAMS=<name,name,...> -DWORK=<folder the test may empty>
#         -P readme_scripts.cmake

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" programs "${PROGRAMS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(READ "${README}" text)
# One list element a line; brackets and semicolons stand aside while the text is a list.
string(REPLACE "[" "<OPEN>" text "${text}")
string(REPLACE "]" "<CLOSE>" text "${text}")
string(REPLACE ";" "<SEMICOLON>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
function(restore line out)
    string(REPLACE "<OPEN>" "[" line "${line}")
    string(REPLACE "<CLOSE>" "]" line "${line}")
    string(REPLACE "<SEMICOLON>" ";" line "${line}")
    set(${out} "${line}" PARENT_SCOPE)
endfunction()

set(faults "")
set(runs 0)

# Runs one command line of the README (its text after any shell comment), with `body`
# as its heredoc, and counts it; `where` names its line for the report.
function(run_line command body where)
    set(environment "")
    # Shell-style words: environment settings, the program, its arguments.
    string(REGEX REPLACE "<<'?[A-Z]+'?" "" command "${command}")
    string(STRIP "${command}" command)
    separate_arguments(words UNIX_COMMAND "${command}")
    set(program "")
    set(arguments "")
    foreach(word IN LISTS words)
        if(program STREQUAL "" AND word MATCHES "^[A-Z_]+=")
            list(APPEND environment "${word}")
        elseif(program STREQUAL "" AND word MATCHES "^build/bin/([a-z0-9]+)$")
            set(program "${CMAKE_MATCH_1}")
        elseif(NOT program STREQUAL "")
            list(APPEND arguments "${word}")
        endif()
    endforeach()
    if(NOT program IN_LIST programs)
        set(faults "${faults}\n  ${where}: no program of the suite in: ${command}" PARENT_SCOPE)
        return()
    endif()
    list(FIND arguments "--script" at)
    if(at EQUAL -1)
        set(faults "${faults}\n  ${where}: no --script in: ${command}" PARENT_SCOPE)
        return()
    endif()
    math(EXPR at "${at} + 1")
    list(LENGTH arguments count)
    if(NOT at LESS count)
        set(faults "${faults}\n  ${where}: --script names no file: ${command}" PARENT_SCOPE)
        return()
    endif()
    list(GET arguments ${at} file)
    math(EXPR runs "${runs} + 1")
    set(runs ${runs} PARENT_SCOPE)
    if(file STREQUAL "-")
        if(body STREQUAL "")
            set(faults "${faults}\n  ${where}: --script - with no script after it" PARENT_SCOPE)
            return()
        endif()
        set(file "${WORK}/script-${runs}.txt")
        file(WRITE "${file}" "${body}")
    else()
        set(file "${SOURCE}/${file}")
        if(NOT EXISTS "${file}")
            set(faults "${faults}\n  ${where}: no script ${file}" PARENT_SCOPE)
            return()
        endif()
    endif()
    list(REMOVE_AT arguments ${at})
    list(INSERT arguments ${at} "${file}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${BIN}/${program}"
                            ${arguments}
                    WORKING_DIRECTORY "${WORK}" TIMEOUT 120
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${where}: ${program} ${arguments}\n${out}${err}")
    if(NOT status EQUAL 0)
        set(faults "${faults}\n  ${where}: ${program} ended with ${status}: ${err}" PARENT_SCOPE)
    endif()
endfunction()

set(number 0)
set(fenced FALSE)
set(heredoc "") # the word that ends the heredoc being read
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    restore("${line}" line)
    if(line MATCHES "^```")
        if(NOT heredoc STREQUAL "")
            string(APPEND faults "\n  README.md:${command_line}: its heredoc has no ${heredoc}")
            set(heredoc "")
        endif()
        if(fenced)
            set(fenced FALSE)
        else()
            set(fenced TRUE)
        endif()
        continue()
    endif()
    if(NOT heredoc STREQUAL "")
        if(line STREQUAL heredoc)
            run_line("${command}" "${body}" "README.md:${command_line}")
            set(heredoc "")
        else()
            string(APPEND body "${line}\n")
        endif()
        continue()
    endif()
    if(fenced)
        if(line MATCHES "--script")
            # The command, without the shell comment that may follow it.
            string(REGEX REPLACE " +#.*$" "" command "${line}")
            if(command MATCHES "<<'?([A-Z]+)'?")
                set(heredoc "${CMAKE_MATCH_1}")
                set(body "")
                set(command_line ${number})
            else()
                run_line("${command}" "" "README.md:${number}")
            endif()
        endif()
    else()
        # Code spans of running text that run a built program on a script file.
        string(REGEX MATCHALL "`[^`]*build/bin/[a-z0-9]+ [^`]*--script[^`]*`" spans "${line}")
        foreach(span IN LISTS spans)
            string(REGEX REPLACE "^`|`$" "" span "${span}")
            run_line("${span}" "" "README.md:${number}")
        endforeach()
    endif()
endforeach()
if(NOT heredoc STREQUAL "")
    string(APPEND faults "\n  README.md:${command_line}: its heredoc has no ${heredoc}")
endif()

if(runs EQUAL 0)
    string(APPEND faults "\n  the README gives no script")
endif()
if(faults)
    message(FATAL_ERROR "the README's scripts:${faults}")
endif()
message(STATUS "the README's ${runs} scripts ran")
