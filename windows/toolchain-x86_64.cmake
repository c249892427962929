# Cross-compiling tplot.exe for 64-bit Windows.
set(TPLOT_MINGW_ARCH x86_64)
set(TPLOT_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
