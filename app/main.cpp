// The program's entry: the application over the window system, the main form, the loop.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scale_override.h"
#include "ui/forms/os.h"
#include "ui/forms/words.h"
#if defined(__EMSCRIPTEN__)
#include "ui/web/web_backend.h"
#elif defined(_WIN32)
#include "ui/win32/win32_backend.h"
#else
#include "app/window_system.h"
#if TPLOT_HAS_WAYLAND
#include "ui/wayland/wayland_backend.h"
#endif
#if TPLOT_HAS_X11
#include "ui/x11/x11_backend.h"
#endif
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
namespace {

// The backend for the window system chosen; Wayland out of reach gives way to X11 where the
// choice allows it, with one line that says so.
std::unique_ptr<forms::Backend> connect([[maybe_unused]] const app::WindowSystemChoice& choice) {
#if TPLOT_HAS_WAYLAND && TPLOT_HAS_X11
    if (choice.system == app::WindowSystem::Wayland) {
        try {
            return forms::make_wayland_backend();
        } catch (const forms::Unreachable& e) {
            if (!choice.x11_fallback)
                throw;
            forms::say(std::string(e.what()) + "; using " +
                       forms::describe(forms::Display{"X11", std::getenv("DISPLAY")}) + " instead");
        }
    }
    return forms::make_x11_backend();
#elif TPLOT_HAS_WAYLAND
    // The one system this build has: the choice is Wayland, with nothing to fall back on.
    return forms::make_wayland_backend();
#else
    return forms::make_x11_backend();
#endif
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
    forms::os::ignore_silent_signals();
    // --help and --version need no display; every other argument is ignored. They are answered
    // on the streams as they came, so that a closed stdout fails the answer (exit 1).
    if (auto status = app::answer_command_line(argc, argv, stdout, stderr)) {
        return *status;
    }
    // Otherwise the standard streams stay as they came, a closed one on /dev/null: started
    // from a terminal, that terminal is the console, written to only for a fatal error.
    forms::os::reopen_closed_streams();
    // The user's scale over the screen's; a value it cannot take is said once and ignored.
    [[maybe_unused]] std::optional<forms::Scale> scale;  // the browser has no environment to set it
    auto read = app::read_scale_override(std::getenv("TPLOT_SCALE"));
    if (auto const* const refused = std::get_if<forms::Failure>(&read))
        forms::say(forms::describe(*refused));
    else
        scale = std::get<std::optional<forms::Scale>>(read);
    try {
#if defined(__EMSCRIPTEN__)
        // Run hands the loop to the browser and never returns.
        auto application = app::start(forms::make_web_backend());
#elif defined(_WIN32)
        auto application = app::start(forms::make_win32_backend(), scale);
#else
        auto const choice =
            app::choose_window_system(std::getenv("TPLOT_BACKEND"), std::getenv("DISPLAY"),
                                      std::getenv("WAYLAND_DISPLAY"), {TPLOT_HAS_X11 != 0, TPLOT_HAS_WAYLAND != 0});
        auto application = app::start(connect(choice), scale);
#endif
        application->Run();
    } catch (const std::exception& e) {
        forms::say(e.what());
#ifdef _WIN32
        if (forms::console_is_own())
            forms::show_fatal_box(forms::program_name(), e.what());
#endif
        return 1;
    }
    return 0;
}
