# Fails when a file of the display layer includes a header of the explorers (explorer/,
# plane/, line/), by any path: the display layer is what every program links, explorers
# or not, so it must not depend on them.
#   cmake -DFOLDER=<the display layer's folder> -P display_includes.cmake

if(NOT IS_DIRECTORY "${FOLDER}")
    message(FATAL_ERROR "no folder ${FOLDER}")
endif()
file(GLOB_RECURSE files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT files)
    message(FATAL_ERROR "no sources in ${FOLDER}")
endif()

set(faults "")
foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(open "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        # Where the header lands, seen from the display folder: "../plane/x.h" and
        # "display/../plane/x.h" both reach the plane explorer.
        cmake_path(SET resolved NORMALIZE "display/${header}")
        cmake_path(SET plain NORMALIZE "${header}")
        if(resolved MATCHES "^(explorer|plane|line)/" OR plain MATCHES "^(explorer|plane|line)/")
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
    message(FATAL_ERROR "the display layer includes explorer headers:${faults}")
endif()
message(STATUS "no file of ${FOLDER} includes an explorer header")
