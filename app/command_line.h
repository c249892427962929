// The command line: --help and --version are answered before any window system is touched;
// every other argument is ignored, as a desktop launcher may pass files the program never reads.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

enum class Request { run, help, version };

// Whose habits the command line follows: Windows adds "/?" for help, and its download carries
// README.txt where Linux has a manual page.
enum class Conventions { posix, windows };
#ifdef _WIN32
inline constexpr Conventions native = Conventions::windows;
#else
inline constexpr Conventions native = Conventions::posix;
#endif

// The first of --help, -h (and /? on Windows) and --version decides; "--" ends the options, so
// what follows it is never read as one. Anything else, options we do not know included, is
// ignored. `args` leaves out the program's name.
Request read_command_line(std::span<const char* const> args, Conventions conventions = native);

// The options, and where the rest is said: the manual page, or on Windows README.txt.
std::string usage_text(Conventions conventions = native);

// "tplot 1.0.0", then " (commit <id>)" when the build knew its commit; one line.
std::string version_text(std::string_view version, std::string_view commit);

// Answers --help or --version on `out` and returns the exit status: 0, or 1 after one line on
// `err` when `out` could not be written (a full disk, a closed pipe). Returns nothing when the
// program is to start.
std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace app
