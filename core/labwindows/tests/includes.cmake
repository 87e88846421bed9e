# Fails when a file of the lab's windows includes a header of the display layer, the
# explorers (explorer/, plane/, line/) or the lab's computations (lab/, maps/), by any
# path: the windows show what they are handed, and stay usable whatever computes it.
#   cmake -DFOLDER=<the windows' folder> -P includes.cmake

if(NOT IS_DIRECTORY "${FOLDER}")
    message(FATAL_ERROR "no folder ${FOLDER}")
endif()
file(GLOB files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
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
        # Where the header lands, seen from the windows' folder ("../display/x.h") or from
        # the core folder ("display/x.h", "core/display/x.h").
        cmake_path(SET resolved NORMALIZE "labwindows/${header}")
        cmake_path(SET plain NORMALIZE "${header}")
        set(reach "(^|/)(display|explorer|plane|line|lab|maps)/")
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
    message(FATAL_ERROR "the lab's windows include what they must not:${faults}")
endif()
message(STATUS "no file of ${FOLDER} includes the display layer, an explorer or the lab")
