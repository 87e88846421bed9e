# Fails when a file of a layer includes a header of a folder the layer must not depend
# on, by any path. Each of the core's layers keeps its own dependencies: the display layer
# builds without the explorers, the lab without the display layer and the explorers, the
# lab's windows without any of them.
#   cmake -DLAYER=<the layer's folder name> -DFOLDER=<its sources>
#         -DFORBIDDEN=<folder names, separated by |> -P layer_includes.cmake
# Only the folder's own files count: its tests and fixtures are not part of the library.

foreach(required LAYER FOLDER FORBIDDEN)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "layer_includes.cmake: ${required} is missing")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${FOLDER}")
    message(FATAL_ERROR "no folder ${FOLDER}")
endif()
file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT files)
    message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
list(SORT files)

set(reach "(^|/)(${FORBIDDEN})/")
set(faults "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        # Where the header lands, seen from the layer's folder ("../plane/x.h") or from
        # the core folder ("plane/x.h", "display/../plane/x.h", "core/plane/x.h").
        cmake_path(SET resolved NORMALIZE "${LAYER}/${header}")
        cmake_path(SET plain NORMALIZE "${header}")
        if(resolved MATCHES "${reach}" OR plain MATCHES "${reach}")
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
    message(FATAL_ERROR "${LAYER} includes headers of ${FORBIDDEN}:${faults}")
endif()
message(STATUS "no file of ${FOLDER} includes a header of ${FORBIDDEN}")
