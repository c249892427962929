// Which window system tplot shows its window on, from the environment it was started in.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ui/forms/backend.h"

namespace app {

// A window system a build has, as its folder declares it (tplot_backend in its backend.cmake).
struct WindowSystem {
    std::string_view name;    // TPLOT_BACKEND's word for it: "x11"
    std::string_view system;  // as the user reads it, forms::Display's system: "X11"
    // The environment variable that names its display; null where the system is the platform's
    // own (Windows, the page), which is then chosen outright and the environment not read.
    const char* display_variable;
    // Where more than one display is named, the lower is tried first.
    int preference;
    std::unique_ptr<forms::Backend> (*make)();
};

// The environment: the value of a variable, null where it is unset.
using Environment = std::function<const char*(const char*)>;

// The systems to try, in order, each the fallback of the one before where that one is out of
// reach (forms::Unreachable). TPLOT_BACKEND (a system's name) decides where it is set and not
// empty, with no fallback; otherwise every system whose display is named (set and not empty),
// by preference: with WAYLAND_DISPLAY and DISPLAY both, Wayland, then X11. A platform's own
// system is chosen alone. Throws forms::FatalError (no display) where there is nothing to
// choose: no display named, or TPLOT_BACKEND naming none of `built`.
std::vector<const WindowSystem*> choose_window_system(std::span<const WindowSystem> built,
                                                      const Environment& environment);

// The backend of the first of `chosen` that connects; each one out of reach before the last is
// said in one line, with the next one tried. Throws what the last one threw.
std::unique_ptr<forms::Backend> connect(std::span<const WindowSystem* const> chosen, const Environment& environment);

}  // namespace app
