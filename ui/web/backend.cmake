# The browser: the page's canvas through Emscripten's HTML5 API, and the page itself
# (ui/web/CMakeLists.txt). The page is the platform's own system, so no choice to make.
if(NOT EMSCRIPTEN)
    return()
endif()
add_subdirectory(ui/web)
tplot_backend(web SYSTEM browser LIBRARY tplot_web HEADER ui/web/web_backend.h FACTORY forms::make_web_backend
              PROGRAM tplot_web_page)
