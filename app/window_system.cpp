// The choice of window system: the user's word first, then what the session names.
#include "app/window_system.h"

#include <string>
#include <string_view>
#include <utility>

#include "ui/forms/backend.h"
#include "ui/forms/words.h"

namespace app {

namespace {
bool set(const char* v) {
    return v != nullptr && *v != 0;
}

[[noreturn]] void nothing_to_choose(std::string reason) {
    throw forms::FatalError(forms::FatalError::Kind::NoDisplay, {}, std::move(reason));
}
}  // namespace

WindowSystemChoice choose_window_system(const char* forced, const char* display, const char* wayland_display,
                                        BuiltSystems built) {
    if (set(forced)) {
        std::string_view const f(forced);
        if (f == "x11" && built.x11)
            return {WindowSystem::X11};
        if (f == "wayland" && built.wayland)
            return {WindowSystem::Wayland};
        std::string const can = built.x11 && built.wayland ? "x11 or wayland" : built.x11 ? "only x11" : "only wayland";
        nothing_to_choose("TPLOT_BACKEND is " + forms::quoted(f) + "; it can be " + can);
    }
    if (built.wayland && set(wayland_display))
        return {WindowSystem::Wayland, built.x11 && set(display)};
    if (built.x11 && set(display))
        return {WindowSystem::X11};
    if (!built.wayland)
        nothing_to_choose("DISPLAY is not set");
    if (!built.x11)
        nothing_to_choose("WAYLAND_DISPLAY is not set");
    nothing_to_choose("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

}  // namespace app
