# The Debian package of the whole suite (tools/package builds it from a Release build):
# what `cmake --install` installs, under /usr, with the dependencies dpkg-shlibdeps reads
# from the binaries and those that no binary links. Included before desktop/, whose
# manual pages name the package's folders.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dynlab)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "programs with which students explore discrete dynamical systems")
# The long description, under the summary; CPack indents its lines as Debian's control
# file wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Nine small desktop programs of a dynamical systems lab for the classroom: maps of
the line and of the plane (affine, linear, logistic, two coupled logistic maps,
the rotation and the quadratic map), iterated step by step from a start point,
shown as numbers on a control panel and drawn in a phase plane or a staircase
diagram and in time series, with their periodic orbits, Lyapunov exponents,
bifurcation diagrams and basins. Every text a student reads is Italian.")
set(DYNLAB_PACKAGE_MAINTAINER "dynlab developers <dynlab@localhost>" CACHE STRING
    "The Debian package's Maintainer field: the school or person who builds it")
set(CPACK_PACKAGE_CONTACT "${DYNLAB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DYNLAB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # dynlab_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, linked by no binary: Qt's platform plugins (the window system),
# Qt's own Italian translations of its standard dialogs, the fonts the panels were laid
# out with, and Highway, which core/lab/hwyonuse.cpp loads when the first vector kernel
# runs. Qt SVG is linked, so dpkg-shlibdeps names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation2, libhwy1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Everything installed is the suite's: no component split, no source package.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The package built from this build and checked, where Debian's packaging tools are; not
# in the sanitizers' builds, whose programs are not the ones a school installs.
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(APPSTREAMCLI appstreamcli)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DPKG_DEB AND DPKG_SHLIBDEPS AND NOT SANITIZE AND NOT TSAN)
    get_property(programs GLOBAL PROPERTY DYNLAB_PROGRAMS)
    list(JOIN programs "," programs)
    add_test(NAME debian_package
             COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
                     -DWORK=${PROJECT_BINARY_DIR}/package-test -DPROGRAMS=${programs}
                     -DVERSION=${PROJECT_VERSION} -DSOURCE=${PROJECT_SOURCE_DIR}
                     -DCPACK=${CMAKE_CPACK_COMMAND} -DAPPSTREAMCLI=${APPSTREAMCLI}
                     -DDESKTOP_FILE_VALIDATE=${DESKTOP_FILE_VALIDATE}
                     -P ${PROJECT_SOURCE_DIR}/desktop/check_package.cmake)
endif()

# What the package holds, built without the tests and benchmarks (tools/package builds
# only this, in a build whose install does not first build everything).
get_property(installed_programs GLOBAL PROPERTY DYNLAB_PROGRAMS)
add_custom_target(dynlab_installed)
add_dependencies(dynlab_installed ${installed_programs} dynlab_manuals)
