# The linker: mold where it is installed, else lld, else the compiler's default.
#
# The build links some sixty executables, each against the same static libraries and Qt;
# mold and lld link in parallel and in a fraction of the time of GNU ld. Either comes
# from Debian's packages (tools/setup installs mold); without them the build links as
# before. -DLINKER=default keeps the compiler's default linker.
set(LINKER "" CACHE STRING "Linker for -fuse-ld= (mold, lld, gold, default); empty picks the fastest installed")

include(CheckLinkerFlag)
if(LINKER STREQUAL "")
    set(dynlab_linkers mold lld)
elseif(LINKER STREQUAL "default")
    set(dynlab_linkers "")
else()
    set(dynlab_linkers ${LINKER})
endif()
foreach(linker IN LISTS dynlab_linkers)
    check_linker_flag(CXX -fuse-ld=${linker} DYNLAB_LINKER_${linker})
    if(DYNLAB_LINKER_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    elseif(NOT LINKER STREQUAL "")
        message(FATAL_ERROR "LINKER=${LINKER}: the compiler cannot link with -fuse-ld=${LINKER}")
    endif()
endforeach()
