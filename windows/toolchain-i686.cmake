# Cross-compiling tplot.exe for i686 Windows with Debian's mingw-w64 (win32 threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Every .exe self-contained: without -static it needs libgcc's and libstdc++'s DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests built here run under Wine, by the loader of this architecture: it runs the .exe in its
# own process and returns its exit code.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
# Doubles stay doubles: SSE2 arithmetic rounds each step to binary64, where x87 would carry
# extended precision into values the program stores as doubles. long double is still x87.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
