// What the program asks of the operating system apart from its window system: declared once
// here, naming no system type, and defined once per system (ui/unix/os.cpp, ui/win32/os.cpp,
// ui/web/os.cpp).
#pragma once

#include <cstdint>
#include <optional>

namespace forms::os {

// The memory the system could give the program now, in bytes; nothing when it does not say.
std::optional<std::uint64_t> available_memory();

// Ignores the signals that would end the program without a word: a write into a pipe nobody
// reads then fails with EPIPE, one past the file-size limit with EFBIG. Call it first in main.
void ignore_silent_signals();

// Reopens a closed standard stream (0, 1 or 2) where the system would give its number to the
// next descriptor opened (the display's connection, say), so that an error line meant for
// stderr cannot go into it. Call it before anything opens a descriptor, and after --help and
// --version are answered: an answer written to a closed stdout must fail as such.
void reopen_closed_streams();

}  // namespace forms::os
