# Precompiled Qt headers for the whole build.
#
# Nearly every source of the suite includes Qt's headers, and parsing them costs each
# file several seconds, more than compiling the file's own code. One precompiled header,
# compiled once on a target of its own, serves every target on Qt: the display layer,
# the explorers, the programs, the lab and all their tests.
#
# GCC uses a precompiled header only where the file is compiled with the same options
# and every macro the header was compiled with is defined alike. The header's own target
# therefore links Qt Core alone (QT_CORE_LIB, which every target on Qt defines) and only
# sees the include folders of Qt Gui and Qt Widgets: the others may define more macros
# (QT_WIDGETS_LIB, QT_TESTLIB_LIB, their own), which the headers below never look at. Qt
# Test's header is left out for that reason: it reads the macros that name each test's
# own folders. The list is kept short: a precompiled header holds the compiler's whole
# state, some 150 MB for these, and more headers would cost more space than they save.

option(PRECOMPILED_HEADERS "Compile Qt's most used headers once for all the targets" ON)

set(dynlab_precompiled_headers
    <QtCore/QFile> <QtCore/QObject> <QtCore/QString> <QtCore/QTimer> <QtGui/QImage>
    <QtGui/QPainter> <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QPushButton> <QtWidgets/QWidget> <functional> <memory> <optional> <vector>)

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

# Gives every compiled target of the project on Qt the precompiled header: called once,
# after every target is defined.
function(dynlab_precompile_headers)
    # ThreadSanitizer's build compiles the lab alone, with flags of its own.
    if(NOT PRECOMPILED_HEADERS OR TSAN)
        return()
    endif()
    # The header's own target: an object library of one empty source.
    set(source ${PROJECT_BINARY_DIR}/precompiled/precompiled.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own target.\n")
    add_library(dynlab_precompiled OBJECT ${source})
    set_target_properties(dynlab_precompiled PROPERTIES AUTOMOC OFF)
    target_link_libraries(dynlab_precompiled PRIVATE Qt6::Core)
    target_include_directories(dynlab_precompiled SYSTEM PRIVATE
                               $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(dynlab_precompiled PRIVATE ${dynlab_precompiled_headers})

    _dynlab_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL "dynlab_precompiled")
            continue()
        endif()
        # A target that fixes how its floating point rounds (-ffp-contract=off: the lab's
        # kernels, checked bit for bit against their scalar definition) does without it:
        # loading a precompiled header, GCC takes back the optimisation options the header
        # was compiled with, and would fuse multiplications and additions there again.
        get_target_property(options ${target} COMPILE_OPTIONS)
        if(options MATCHES "-ffp-contract")
            continue()
        endif()
        _dynlab_linked(${target} linked)
        if(Qt6::Core IN_LIST linked)
            target_precompile_headers(${target} REUSE_FROM dynlab_precompiled)
        endif()
    endforeach()
endfunction()
