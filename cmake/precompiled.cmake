# Precompiled Qt headers for the whole build.
#
# Nearly every source of the suite includes Qt's headers, and parsing them costs each
# file several seconds, more than compiling the file's own code. Two families share one
# precompiled header each: the sources on Qt Widgets (the display layer, the explorers,
# the programs, their tests) and the sources on Qt Core alone (the lab and its tests).
# Each family's header is compiled once, on a target of its own, and every other target
# of the family reuses it.
#
# GCC uses a precompiled header only where the file is compiled with the same options
# and every macro the header was compiled with is defined alike, so each family's own
# target links exactly what all its members link (Qt Widgets, or Qt Core alone) and
# nothing more: members may define more macros (QT_TESTLIB_LIB, QT_SVG_LIB, their own),
# which the headers below never look at. Qt Test's header is left out for that reason:
# it reads the macros that name each test's own folders.

option(PRECOMPILED_HEADERS "Compile Qt's headers once for all the targets" ON)

# Qt Core and the standard library: what every family has.
set(dynlab_precompiled_core
    <QtCore/QtCore> <algorithm> <array> <cmath> <cstdint> <functional> <limits> <memory>
    <optional> <string> <vector>)
# The Qt Gui and Qt Widgets classes the programs, the windows and their tests use most.
set(dynlab_precompiled_widgets
    ${dynlab_precompiled_core}
    <QtGui/QGuiApplication> <QtGui/QImage> <QtGui/QImageReader> <QtGui/QMouseEvent>
    <QtGui/QPainter> <QtGui/QWheelEvent> <QtWidgets/QApplication> <QtWidgets/QBoxLayout>
    <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QFormLayout> <QtWidgets/QLabel>
    <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QMenuBar> <QtWidgets/QMessageBox>
    <QtWidgets/QPushButton> <QtWidgets/QSpinBox> <QtWidgets/QTableView>
    <QtWidgets/QWidget>)

# Every target defined in DIR and the folders below it.
function(_dynlab_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _dynlab_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target TARGET links, directly or through the libraries it links.
function(_dynlab_linked target out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue item)
        # $<LINK_ONLY:lib> still links lib; other generator expressions and the markers
        # CMake adds for links made from another folder (::@...) name no library here.
        if(item MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
            set(item ${CMAKE_MATCH_1})
        endif()
        if(NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(imported ${item} IMPORTED)
        get_target_property(type ${item} TYPE)
        set(links "")
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${item} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
        foreach(list IN ITEMS links interface)
            if(${list})
                list(APPEND queue ${${list}})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The target that compiles the header of a family: an object library of one empty
# source that links exactly LIBRARIES.
function(_dynlab_precompiled_family family)
    set(source ${PROJECT_BINARY_DIR}/precompiled/${family}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own target.\n")
    add_library(dynlab_precompiled_${family} OBJECT ${source})
    set_target_properties(dynlab_precompiled_${family} PROPERTIES AUTOMOC OFF)
    target_link_libraries(dynlab_precompiled_${family} PRIVATE ${ARGN})
    target_precompile_headers(dynlab_precompiled_${family} PRIVATE
                              ${dynlab_precompiled_${family}})
endfunction()

# Gives every compiled target of the project its family's precompiled header: called
# once, after every target is defined.
function(dynlab_precompile_headers)
    # ThreadSanitizer's build compiles the lab alone, with flags of its own.
    if(NOT PRECOMPILED_HEADERS OR TSAN)
        return()
    endif()
    _dynlab_precompiled_family(widgets Qt6::Widgets)
    _dynlab_precompiled_family(core Qt6::Core)
    _dynlab_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^dynlab_precompiled_")
            continue()
        endif()
        _dynlab_linked(${target} linked)
        if(Qt6::Widgets IN_LIST linked)
            target_precompile_headers(${target} REUSE_FROM dynlab_precompiled_widgets)
        elseif(Qt6::Core IN_LIST linked)
            target_precompile_headers(${target} REUSE_FROM dynlab_precompiled_core)
        endif()
    endforeach()
endfunction()
