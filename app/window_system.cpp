// The choice of window system: the user's word first, then what the session names.
#include "app/window_system.h"

#include "ui/forms/words.h"

namespace app {

namespace {
bool set(const char* v) {
    return v != nullptr && *v != 0;
}
}  // namespace

WindowSystemChoice choose_window_system(const char* forced, const char* display, const char* wayland_display,
                                        BuiltSystems built) {
    if (set(forced)) {
        std::string_view const f(forced);
        if (f == "x11" && built.x11)
            return {WindowSystem::X11, {}};
        if (f == "wayland" && built.wayland)
            return {WindowSystem::Wayland, {}};
        std::string const can = built.x11 && built.wayland ? "x11 or wayland" : built.x11 ? "only x11" : "only wayland";
        return {WindowSystem::X11, "TPLOT_BACKEND is " + forms::quoted(f) + "; it can be " + can};
    }
    if (built.wayland && set(wayland_display))
        return {WindowSystem::Wayland, {}, built.x11 && set(display)};
    if (built.x11 && set(display))
        return {WindowSystem::X11, {}};
    if (!built.wayland)
        return {WindowSystem::X11, "no display: DISPLAY is not set"};
    if (!built.x11)
        return {WindowSystem::Wayland, "no display: WAYLAND_DISPLAY is not set"};
    return {WindowSystem::X11, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

}  // namespace app
