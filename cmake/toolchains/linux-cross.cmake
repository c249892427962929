# Cross-building for another Debian architecture (TPLOT_ARCH: i386, arm64, armhf, s390x,
# ppc64el) with Debian's GCC cross compilers. The C and C++ runtimes are the compilers' own
# (/usr/<triplet>); the X and Wayland client libraries come from TPLOT_SYSROOT, which
# scripts/arch_sysroot.sh unpacks. Programs built here run under qemu-user, or natively on i386.
set(TPLOT_ARCH "" CACHE STRING "Debian architecture to build for")
set(TPLOT_SYSROOT "" CACHE PATH "The foreign architecture's client libraries (scripts/arch_sysroot.sh)")
# try_compile projects see these too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TPLOT_ARCH TPLOT_SYSROOT)

# Debian architecture: GNU triplet, CMake processor, qemu's name for it.
set(tplot_arch_i386 i686-linux-gnu i686 i386)
set(tplot_arch_arm64 aarch64-linux-gnu aarch64 aarch64)
set(tplot_arch_armhf arm-linux-gnueabihf armv7l arm)
set(tplot_arch_s390x s390x-linux-gnu s390x s390x)
set(tplot_arch_ppc64el powerpc64le-linux-gnu ppc64le ppc64le)
if(NOT DEFINED tplot_arch_${TPLOT_ARCH})
    message(FATAL_ERROR "TPLOT_ARCH must be one of i386, arm64, armhf, s390x, ppc64el, not '${TPLOT_ARCH}'")
endif()
list(GET tplot_arch_${TPLOT_ARCH} 0 triplet)
list(GET tplot_arch_${TPLOT_ARCH} 1 processor)
list(GET tplot_arch_${TPLOT_ARCH} 2 qemu)
# Debian's multiarch directory: the triplet, but i386's is i386-linux-gnu.
string(REPLACE i686 i386 multiarch ${triplet})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${TPLOT_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_LIBDIR} ${TPLOT_SYSROOT}/usr/lib/${multiarch}/pkgconfig:${TPLOT_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TPLOT_SYSROOT})
# The shared libraries' own dependencies (libXau's, libffi's) are found there at link time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${TPLOT_SYSROOT}/usr/lib/${multiarch}")

# How a program built here runs: with the compilers' runtime as its root, the client libraries
# from the sysroot. i386 runs on this machine's own CPU through its loader, where the kernel
# runs 32-bit programs (the loader is one).
set(libraries /usr/${triplet}/lib:${TPLOT_SYSROOT}/usr/lib/${multiarch})
set(loader /usr/${triplet}/lib/ld-linux.so.2)
if(TPLOT_ARCH STREQUAL "i386")
    execute_process(COMMAND ${loader} --version RESULT_VARIABLE runs_32_bit OUTPUT_QUIET ERROR_QUIET)
endif()
if(TPLOT_ARCH STREQUAL "i386" AND runs_32_bit EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${loader} --library-path ${libraries})
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu}-static -L /usr/${triplet} -E LD_LIBRARY_PATH=${libraries})
endif()
