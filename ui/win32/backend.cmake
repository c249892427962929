# Windows, with USER32 and GDI: the platform's own system, so no choice to make.
if(NOT WIN32)
    return()
endif()
# <windows.h> as our code wants it: the W calls, no min and max macros, no rarely used parts.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# The only target that sees them.
add_library(tplot_win32 STATIC ui/win32/win32_backend.cpp)
tplot_layer(tplot_win32 PUBLIC ui/win32)
target_link_libraries(tplot_win32 PUBLIC tplot_forms PRIVATE user32 gdi32)
tplot_target_options(tplot_win32)
tplot_backend(win32 SYSTEM Windows LIBRARY tplot_win32 HEADER ui/win32/win32_backend.h
              FACTORY forms::make_win32_backend)
