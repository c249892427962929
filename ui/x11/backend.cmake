# X11 through libxcb, MIT-SHM and RandR (its monitors), on the desktop systems: the only target
# that sees X11 headers.
tplot_backend_option(TPLOT_X11 "Build the X11 backend (libxcb)")
if(NOT TPLOT_X11)
    return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-randr)
add_library(tplot_x11 STATIC ui/x11/x11_backend.cpp ui/x11/connection.cpp ui/x11/shm_segments.cpp
                             ui/x11/pixel_format.cpp ui/x11/visual.cpp ui/x11/window_setup.cpp ui/x11/dialog_window.cpp
                             ui/x11/resources.cpp ui/x11/painter.cpp)
tplot_layer(tplot_x11 PUBLIC ui/x11)
target_link_libraries(tplot_x11 PUBLIC tplot_forms PRIVATE tplot_dialog tplot_os PkgConfig::XCB)
tplot_target_options(tplot_x11)
# In the program itself the X libraries are linked in (tests and benchmarks take the shared
# ones): nothing to find, relocate and keep resident at start-up (docs/performance.md).
option(TPLOT_STATIC_XCB "Link libxcb, libxcb-shm, libxcb-randr, libXau and libXdmcp into tplot" ON)
set(TPLOT_XCB_ARCHIVES)
if(TPLOT_STATIC_XCB)
    foreach(lib xcb-randr xcb-shm xcb Xau Xdmcp)
        string(MAKE_C_IDENTIFIER "TPLOT_ARCHIVE_${lib}" var)
        find_library(${var} NAMES lib${lib}.a REQUIRED)
        list(APPEND TPLOT_XCB_ARCHIVES ${${var}})
    endforeach()
endif()
function(tplot_x11_program target)
    if(TPLOT_XCB_ARCHIVES)
        # After the backend on the command line, so that they, not the shared libraries, resolve it.
        target_link_libraries(${target} PRIVATE ${TPLOT_XCB_ARCHIVES})
        target_link_options(${target} PRIVATE -Wl,--as-needed)
    endif()
endfunction()
# After Wayland, which is the session's own where both displays are named.
tplot_backend(x11 SYSTEM X11 LIBRARY tplot_x11 HEADER ui/x11/x11_backend.h FACTORY forms::make_x11_backend
              DISPLAY_VARIABLE DISPLAY PREFERENCE 2 PROGRAM tplot_x11_program)
