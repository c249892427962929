// The choice of window system: the user's word first, then what the session names.
#include "app/window_system.h"

namespace app {

namespace {
bool set(const char* v) {
    return v != nullptr && *v != 0;
}
}  // namespace

WindowSystemChoice choose_window_system(const char* forced, const char* display, const char* wayland_display) {
    if (set(forced)) {
        std::string_view const f(forced);
        if (f == "x11")
            return {WindowSystem::X11, {}};
        if (f == "wayland")
            return {WindowSystem::Wayland, {}};
        return {WindowSystem::X11, "TPLOT_BACKEND is \"" + std::string(f) + "\"; it can be x11 or wayland"};
    }
    if (set(wayland_display))
        return {WindowSystem::Wayland, {}, set(display)};
    if (set(display))
        return {WindowSystem::X11, {}};
    return {WindowSystem::X11, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

}  // namespace app
