# Fails when a file of a layer includes a header of the core that the layer may not use,
# by any path. Each layer names what it may include (its allow-list): folders of the core
# ("display") or single headers ("lab/snapshot.h"); every other header of the core is a
# fault, whether reached from the core folder ("plane/x.h", "core/plane/x.h") or from the
# layer's own folder ("../plane/x.h"). Headers outside the core (Qt's, the standard
# library's) are the business of what the layer links, unless EXTERNAL narrows them too.
#   cmake -DLAYER=<the layer's folder name> -DCORE=<the core folder>
#         -DFOLDER=<its sources> | -DFILES=<its sources, separated by |>
#         -DALLOWED=<folders and headers, separated by |>
#         [-DEXTERNAL=<a regular expression every other header must match>]
#         -P layer_includes.cmake
# A layer's own folder is allowed only when ALLOWED names it. Only the sources given
# count: a layer's tests and fixtures are not part of its library.

cmake_minimum_required(VERSION 3.25)

foreach(required LAYER CORE ALLOWED)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "layer_includes.cmake: ${required} is missing")
    endif()
endforeach()
if(DEFINED FILES)
    string(REPLACE "|" ";" files "${FILES}")
    set(where "${FILES}")
elseif(DEFINED FOLDER)
    if(NOT IS_DIRECTORY "${FOLDER}")
        message(FATAL_ERROR "no folder ${FOLDER}")
    endif()
    file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
    set(where "${FOLDER}")
else()
    message(FATAL_ERROR "layer_includes.cmake: FOLDER or FILES is missing")
endif()
if(NOT files)
    message(FATAL_ERROR "no sources in ${where}")
endif()
list(SORT files)
string(REPLACE "|" ";" allowed "${ALLOWED}")

# The core's folders: a header whose path starts with one of them is the core's.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${CORE}" "${CORE}/*")
set(folders "")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${CORE}/${entry}")
        list(APPEND folders "${entry}")
    endif()
endforeach()

set(faults "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        # Where the header lands: a quoted one first beside the file, as the compiler
        # looks for it, then on the include paths, where it may name the core itself
        # ("core/plane/x.h"); a quoted one found on neither is the layer's own.
        cmake_path(SET beside NORMALIZE "${LAYER}/${header}")
        cmake_path(SET plain NORMALIZE "${header}")
        string(REGEX REPLACE "^core/" "" plain "${plain}")
        string(REGEX MATCH "^[^/]*" first "${plain}")
        if(open STREQUAL "<" OR (NOT EXISTS "${CORE}/${beside}" AND first IN_LIST folders))
            set(path "${plain}")
        else()
            set(path "${beside}")
        endif()
        string(REGEX MATCH "^[^/]*" first "${path}")
        set(fine FALSE)
        if(first IN_LIST folders AND NOT path STREQUAL first)
            foreach(entry IN LISTS allowed)
                if(path STREQUAL entry OR path MATCHES "^${entry}/")
                    set(fine TRUE)
                endif()
            endforeach()
        elseif(NOT DEFINED EXTERNAL OR path MATCHES "${EXTERNAL}")
            set(fine TRUE)
        endif()
        if(NOT fine)
            cmake_path(GET file FILENAME name)
            if(open STREQUAL "<")
                string(APPEND faults "\n  ${name} includes <${header}>")
            else()
                string(APPEND faults "\n  ${name} includes \"${header}\"")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "${LAYER} includes headers beyond ${ALLOWED}:${faults}")
endif()
message(STATUS "every file of ${where} includes only ${ALLOWED}")
