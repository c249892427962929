// The real window system on Windows: USER32 and GDI. The only code that includes <windows.h>.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace forms {

// Takes the system's colours for clBtnFace and the other system colours. Throws FatalError
// when the window class cannot be registered. The window opens at the designed outer
// bounds, place included, times `scale`, or where none is given the scale of its monitor
// (its DPI / 96); on a monitor of another DPI it takes the bounds the system suggests (with
// `scale`, it keeps its size).
std::unique_ptr<Backend> make_win32_backend(std::optional<Scale> scale = std::nullopt);

// Whether a fatal error needs a message box besides its line on stderr: when the program is
// alone on its console (`console_processes`, as GetConsoleProcessList counts them), the
// system made that console for it and closes it as the program ends, so the line is never
// read: started from Explorer, say. From a console that others share, stderr is enough,
// and no box waits for a user who is not there (a script, a test).
[[nodiscard]] bool fatal_needs_box(unsigned long console_processes);
// fatal_needs_box for this process's console.
[[nodiscard]] bool console_is_own();
// A fatal error in the system's message box, with no owner; returns once it is dismissed,
// true when it was shown.
bool show_fatal_box(std::string_view title, std::string_view text);

}  // namespace forms
