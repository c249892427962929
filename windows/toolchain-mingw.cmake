# What both mingw-w64 toolchains share (Debian's cross-compilers, win32 threads); each
# toolchain file sets TPLOT_MINGW_ARCH and its Wine loader, then includes this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TPLOT_MINGW_ARCH})
set(CMAKE_C_COMPILER ${TPLOT_MINGW_ARCH}-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER ${TPLOT_MINGW_ARCH}-w64-mingw32-g++)
set(CMAKE_RC_COMPILER ${TPLOT_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TPLOT_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Every .exe self-contained: without -static it needs libgcc's and libstdc++'s DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests built here run under Wine, by the loader of this architecture: it runs the .exe in its
# own process and returns its exit code.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TPLOT_WINE_LOADER})
