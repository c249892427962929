# Compiling tplot to WebAssembly with Debian's Emscripten, for the page in build/web.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The program catches what its handlers throw (an image too large for memory, say), so C++
# exceptions are caught, which Emscripten leaves off by default; every unit is built so.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
