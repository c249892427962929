# Cross-compiling tplot.exe for 32-bit Windows.
set(TPLOT_MINGW_ARCH i686)
set(TPLOT_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# Doubles stay doubles: SSE2 arithmetic rounds each step to binary64, where x87 would carry
# extended precision into values the program stores as doubles. long double is still x87.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
