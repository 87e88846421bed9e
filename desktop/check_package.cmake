# Builds the Debian package from the current build (no second build: CPack packs what
# `cmake --install` installs) and checks it as a school's technician would meet it: its
# name, its Depends (from dpkg-shlibdeps, and the run-time packages no binary links),
# the files it holds, its metadata and desktop entries through their validators, and,
# extracted into a folder, each program's --version and one example script run from
# there, finding its examples beside itself.
#   cmake -DBUILD=<build folder> -DWORK=<folder the test may empty> -DPROGRAMS=<a,b,...>
#         -DVERSION=<the suite's version> -DSOURCE=<the project's folder>
#         -DCPACK=<cpack> -DAPPSTREAMCLI=<appstreamcli> -DDESKTOP_FILE_VALIDATE=<...>
#         -P check_package.cmake

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" programs "${PROGRAMS}")
set(faults "")

# The run-time packages that no binary links, and some that the binaries do.
set(unlinked qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core fonts-liberation2 libhwy1)
set(linked libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# CPack would first build every target of the build (its "preinstall"); the test packs
# what the build holds now, installed as CPack installs it, under /usr. gzip rather than
# the package's xz: the same package, packed in a fraction of the time.
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/stage/usr"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
                        -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip -D CPACK_INSTALL_CMAKE_PROJECTS=
                        "-D CPACK_INSTALLED_DIRECTORIES=${WORK}/stage/usr;usr"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(deb "${WORK}/dynlab_${VERSION}_amd64.deb")
if(NOT status EQUAL 0 OR NOT EXISTS "${deb}")
    message(FATAL_ERROR "cpack made no ${deb}: ${status}\n${out}${err}")
endif()

# Depends: every package named, each as a whole name.
execute_process(COMMAND dpkg-deb --field "${deb}" Depends OUTPUT_VARIABLE depends
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE " *\\([^)]*\\)" "" names "${depends}")
string(REGEX REPLACE " *[,|] *" ";" names "${names}")
foreach(package IN LISTS unlinked linked)
    if(NOT package IN_LIST names)
        string(APPEND faults "\n  Depends does not name ${package}: ${depends}")
    endif()
endforeach()

# What it holds.
execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents)
set(expected usr/share/doc/dynlab/README.md usr/share/doc/dynlab/copyright)
foreach(name IN LISTS programs)
    string(REGEX REPLACE "[0-9]+$" "" folder "${name}")
    list(APPEND expected usr/bin/${name} usr/share/applications/${name}.desktop
         usr/share/icons/hicolor/scalable/apps/${name}.svg usr/share/man/man1/${name}.1.gz
         usr/share/metainfo/org.dynlab.${name}.metainfo.xml
         usr/share/doc/dynlab/examples/${folder}/)
endforeach()
foreach(path IN LISTS expected)
    string(FIND "${contents}" " ./${path}\n" at)
    if(at EQUAL -1)
        string(APPEND faults "\n  the package holds no /${path}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -x "${deb}" "${WORK}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${deb}: ${status}")
endif()
set(root "${WORK}/root")

# The copyright file, in Debian's machine-readable form, names the GPL version 3 or later.
file(READ "${root}/usr/share/doc/dynlab/copyright" copyright)
foreach(line "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
             "License: GPL-3+" "either version 3 of the License, or"
             "/usr/share/common-licenses/GPL-3")
    string(FIND "${copyright}" "${line}" at)
    if(at EQUAL -1)
        string(APPEND faults "\n  the copyright file lacks ${line}")
    endif()
endforeach()

foreach(name IN LISTS programs)
    set(program "${root}/usr/bin/${name}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                            "${program}" --version
                    RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE err
                    TIMEOUT 60)
    if(NOT status EQUAL 0 OR NOT version MATCHES "^${name} ${VERSION}[ \n]")
        string(APPEND faults "\n  ${name} --version: ${status} ${version}${err}")
    endif()

    # Its examples, found beside the extracted program; the first whose name tells of
    # steps (a short one) runs and prints what it promises.
    string(REGEX REPLACE "[0-9]+$" "" folder "${name}")
    set(examples "${root}/usr/share/doc/dynlab/examples/${folder}")
    file(REAL_PATH "${examples}" examples)
    execute_process(COMMAND "${program}" --help OUTPUT_VARIABLE help)
    string(FIND "${help}" "\n  ${examples}\n" named)
    if(named EQUAL -1)
        string(APPEND faults "\n  ${name} --help does not name ${examples}:\n${help}")
    endif()
    file(GLOB scripts "${examples}/*passi*.txt")
    if(NOT scripts)
        file(GLOB scripts "${examples}/*.txt")
    endif()
    list(SORT scripts)
    if(NOT scripts)
        string(APPEND faults "\n  no example scripts in ${examples}")
        continue()
    endif()
    list(GET scripts 0 script)
    # The varek builds run varek's script, whose promised lines are varek's own numbers:
    # they end it with status 0.
    if(folder STREQUAL name)
        set(run "${CMAKE_COMMAND}" -DPROGRAM=${program} -DSCRIPT=${script}
                -P "${SOURCE}/examples/run_example.cmake")
    else()
        set(run "${program}" --script "${script}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=it_IT.UTF-8
                            QT_QPA_PLATFORM=offscreen ${run}
                    WORKING_DIRECTORY "${WORK}" TIMEOUT 60
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        string(APPEND faults "\n  ${name} --script ${script}:\n${out}${err}")
    endif()

    # Its manual page: the program's name, its map and every script command.
    set(page "${root}/usr/share/man/man1/${name}.1.gz")
    execute_process(COMMAND gzip -dc "${page}" OUTPUT_VARIABLE roff RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT roff MATCHES "\\.TH [A-Z0-9]+ 1 " OR
       NOT roff MATCHES "\\.SH COMANDI DELLO SCRIPT")
        string(APPEND faults "\n  ${page} is not a manual page of section 1 with its commands")
    endif()
    foreach(command set type back click value move press answer accept cancel choose idle
                    print pixel geometry wait)
        string(FIND "${roff}" ".B ${command}" at)
        if(at EQUAL -1)
            string(APPEND faults "\n  ${page} lacks the script command ${command}")
        endif()
    endforeach()
    string(FIND "${roff}" "/usr/share/doc/dynlab/examples/${folder}" at)
    if(at EQUAL -1)
        string(APPEND faults "\n  ${page} does not say where the examples are")
    endif()
    # Its metadata: the name and the summary in Italian and in English, and the licence.
    set(component "${root}/usr/share/metainfo/org.dynlab.${name}.metainfo.xml")
    if(EXISTS "${component}")
        file(READ "${component}" xml)
        foreach(element "<name>${name}</name>" "<name xml:lang=\"it\">${name}</name>"
                        "<summary>" "<summary xml:lang=\"it\">"
                        "<project_license>GPL-3.0-or-later</project_license>"
                        "<launchable type=\"desktop-id\">${name}.desktop</launchable>")
            string(FIND "${xml}" "${element}" at)
            if(at EQUAL -1)
                string(APPEND faults "\n  ${component} lacks ${element}")
            endif()
        endforeach()
        if(xml MATCHES "<screenshot")
            string(APPEND faults "\n  ${component} has a screenshot, which must be a web address")
        endif()
    endif()
    if(help MATCHES "\n(x' = [^\n]*)\n")
        string(REPLACE "-" "\\-" map "${CMAKE_MATCH_1}")
        string(FIND "${roff}" "${map}" at)
        if(at EQUAL -1)
            string(APPEND faults "\n  ${page} lacks the map ${map}")
        endif()
    endif()
endforeach()

# The metadata and the desktop entries through their own validators.
file(GLOB metainfo "${root}/usr/share/metainfo/*.metainfo.xml")
list(LENGTH metainfo count)
list(LENGTH programs expected_count)
if(NOT count EQUAL expected_count)
    string(APPEND faults "\n  ${count} metadata files for ${expected_count} programs")
endif()
file(GLOB entries "${root}/usr/share/applications/*.desktop")
foreach(tool APPSTREAMCLI DESKTOP_FILE_VALIDATE)
    if(NOT ${tool})
        string(APPEND faults "\n  no ${tool} to validate with (tools/setup installs it)")
    endif()
endforeach()
if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net ${metainfo}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        string(APPEND faults "\n  appstreamcli validate:\n${out}${err}")
    endif()
endif()
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" ${entries}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
        string(APPEND faults "\n  desktop-file-validate:\n${out}${err}")
    endif()
endif()

if(faults)
    message(FATAL_ERROR "the package ${deb} is not right:${faults}")
endif()
message(STATUS "packaged and checked: ${deb}")
