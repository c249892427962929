// What the program says to the user, in one place: its name, the phrasing of each failure,
// and the one sink that writes those lines on stderr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/backend.h"

namespace forms {

// The program's name, as the build names it: the first word of each of its lines, the
// desktop's name for its windows, the title of its messages.
std::string_view program_name();

// The words the user reads for a failure, one phrasing per kind: "showing the window
// failed: <reason>".
std::string describe(const Failure& failure);

// "No memory", in one phrasing: the reason where the system said no more ("showing the
// window failed: out of memory"), and as the sentence of a handler's std::bad_alloc.
inline constexpr std::string_view out_of_memory = "out of memory";

// The reasons more than one window system gives, one phrasing each: the `reason` of a
// FatalError or a Failure, after the words of its kind. What only one system can say (its own
// error names, what only it has) stays in its backend (docs/design.md, "Failures").

// "DISPLAY is not set": the variable that names a display, unset or empty.
std::string not_set(std::string_view variable);

// "neither DISPLAY nor WAYLAND_DISPLAY is set": none of the variables that name a display is,
// as not_set says one.
std::string none_set(const std::vector<std::string>& variables);

// "TPLOT_BACKEND is \"X11\"; it can be x11 or wayland" ("only x11" where there is one): a
// variable's value that names none of the choices.
std::string none_named(std::string_view variable, std::string_view value, const std::vector<std::string>& choices);

// "<why>; using X11 display \":0\" instead": the display chosen first out of reach, and the
// one tried next.
std::string instead(std::string_view why, const Display& next);

// "it offers no wl_shm": what the display lacks and the program needs.
std::string offers_no(std::string_view what);

// "it closed the connection or went away (Broken pipe)": the system's words, where it has
// some, between brackets.
std::string went_away(std::string_view said = {});

// "nothing came within 5 seconds": start-up's patience run out.
std::string nothing_within(std::int64_t seconds);

// "making shared memory: No space left on device": what the program was doing when the
// system said no, and what the system said.
std::string failed(std::string_view doing, std::string_view said);

// What the user reads of an error a click handler threw: its what(), "Out of memory." for
// std::bad_alloc, "Unknown error." for what is no std::exception.
std::string describe(const std::exception_ptr& error);

// Said on stderr, after the text, where the box that should show it could not be shown.
inline constexpr std::string_view message_not_shown = "the message could not be shown in a window";

// The display as the user reads it: X11 display ":1", Wayland display "wayland-0".
std::string describe(const Display& display);

// The words of a fatal error, one phrasing per kind, followed by ": <reason>" where the
// system gave one: "lost the connection to X11 display \":1\": <reason>". FatalError's what().
std::string describe(FatalError::Kind kind, const Display& display, const std::string& reason);

// A value that came from outside (an environment variable, a display's name) as the user
// reads it back: between double quotes, its first `quoted_length` bytes and "..." after them
// where it is longer, every byte but printable ASCII written as \xHH and the quote and the
// backslash escaped, so that it stays one short line and sends the terminal nothing.
inline constexpr std::size_t quoted_length = 64;
std::string quoted(std::string_view value);

// Writes "<program>: <text>" as one line on stderr, flushed at once.
void say(std::string_view text);

}  // namespace forms
