// The program's entry: the application over the window system, the main form, the loop.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scale_override.h"
#include "backends.h"
#include "ui/forms/os.h"
#include "ui/forms/words.h"
#if defined(_WIN32)
#include "ui/win32/win32_backend.h"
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
    std::optional<forms::Scale> scale;
    auto read = app::read_scale_override(std::getenv("TPLOT_SCALE"));
    if (auto const* const refused = std::get_if<forms::Failure>(&read))
        forms::say(forms::describe(*refused));
    else
        scale = std::get<std::optional<forms::Scale>>(read);
    try {
        auto const environment = [](const char* name) -> const char* { return std::getenv(name); };
        auto const chosen = app::choose_window_system(app::built_window_systems, environment);
        // In a browser, Run hands the loop to the page and never returns.
        auto application = app::start(app::connect(chosen, environment), scale);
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
