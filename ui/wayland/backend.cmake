# Wayland, natively, on the desktop systems: ui/wayland/CMakeLists.txt.
tplot_backend_option(TPLOT_WAYLAND "Build the Wayland backend (libwayland-client, libdecor)")
if(NOT TPLOT_WAYLAND)
    return()
endif()
# Its protocol code is generated as C; the tests' compositor module builds it too.
enable_language(C)
add_subdirectory(ui/wayland)
# Before X11: where both are named, Wayland is the session and X11 a compatibility server in it.
tplot_backend(wayland SYSTEM Wayland LIBRARY tplot_wayland HEADER ui/wayland/wayland_backend.h
              FACTORY forms::make_wayland_backend DISPLAY_VARIABLE WAYLAND_DISPLAY PREFERENCE 1)
