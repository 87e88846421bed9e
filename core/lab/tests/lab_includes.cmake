# Fails when a file of the lab includes a header of the display layer or of the
# explorers (display/, plane/, line/, explorer/), by any path: the lab runs on values
# alone, beside the classic runtime, and must build without it.
#   cmake -DFOLDER=<the lab's folder> -P lab_includes.cmake
# The lab's own tests and fixtures are not part of the library and are left out.

if(NOT IS_DIRECTORY "${FOLDER}")
    message(FATAL_ERROR "no folder ${FOLDER}")
endif()
file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT files)
    message(FATAL_ERROR "no sources in ${FOLDER}")
endif()
list(SORT files)

set(faults "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        # Where the header lands, seen from the lab's folder: "../display/x.h" and
        # "lab/../display/x.h" both reach the display layer.
        cmake_path(SET resolved NORMALIZE "lab/${header}")
        cmake_path(SET plain NORMALIZE "${header}")
        if(resolved MATCHES "^(display|explorer|plane|line)/" OR
           plain MATCHES "^(display|explorer|plane|line)/")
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
    message(FATAL_ERROR "the lab includes headers of the display layer or the explorers:${faults}")
endif()
message(STATUS "no file of ${FOLDER} includes the display layer or an explorer")
