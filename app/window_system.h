// Which window system tplot shows its window on, from the environment it was started in.
#pragma once

namespace app {

enum class WindowSystem { X11, Wayland };

struct WindowSystemChoice {
    WindowSystem system = WindowSystem::X11;
    // Wayland chosen where DISPLAY names an X server too: should Wayland not connect (a stale
    // WAYLAND_DISPLAY), X11 is tried, as GTK and Qt programs do.
    bool x11_fallback = false;
};

// The window systems a build has (the TPLOT_X11 and TPLOT_WAYLAND options).
struct BuiltSystems {
    bool x11 = true;
    bool wayland = true;
};

// TPLOT_BACKEND ("x11" or "wayland") decides where it is set and not empty; otherwise the
// display that is named (DISPLAY, WAYLAND_DISPLAY; null or empty where unset). With both,
// Wayland: that is the session, and X11 there is a compatibility server in it, the fallback.
// Only the systems in `built` are chosen; a display of another is as if unset. Throws
// forms::FatalError (no display) where there is nothing to choose: no display named, or
// TPLOT_BACKEND naming none this build has.
WindowSystemChoice choose_window_system(const char* forced, const char* display, const char* wayland_display,
                                        BuiltSystems built = {});

}  // namespace app
