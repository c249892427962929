// The real window system on Windows: USER32 and GDI. The only code that includes <windows.h>.
#pragma once

#include <memory>
#include <string_view>

#include "ui/forms/backend.h"

namespace forms {

// Takes the system's colours for clBtnFace and the other system colours. Throws FatalError
// when the window class cannot be registered. The scale it reports is its monitor's DPI / 96;
// on a monitor of another DPI (WM_DPICHANGED) it reports the new scale, then takes the bounds
// the system suggests.
std::unique_ptr<Backend> make_win32_backend();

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
