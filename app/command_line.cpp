// Reading the command line and answering --help and --version.
#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "tplot_version.h"
#include "ui/forms/words.h"

namespace app {

// Answers --help and --version as text and leaves every other command line to the normal start.
// answer_command_line drops the program's name and has read_command_line pick the request; a run
// request returns there, before any text is built or written. Otherwise usage_text or version_text
// builds the whole answer, which goes out in one write. The scan stops at the first match, so
// "--version --help" prints the version, while "-- --help" starts the program.
Request read_command_line(std::span<const char* const> args, Conventions conventions) {
    for (std::string_view arg : args) {
        if (arg == "--") {
            break;
        }
        if (arg == "--help" || arg == "-h" || (conventions == Conventions::windows && arg == "/?")) {
            return Request::help;
        }
        if (arg == "--version") {
            return Request::version;
        }
    }
    return Request::run;
}

std::string usage_text(Conventions conventions) {
    std::string const name(forms::program_name());
    std::string const intro = "Usage: " + name +
                              " [--help | --version]\n"
                              "Opens a window that plots T(x) = x / tan(x); every click on it draws the curve anew.\n"
                              "\n";
    if (conventions == Conventions::windows) {
        return intro +
               "  -h, --help, /?  print this help and exit\n"
               "      --version   print the version and exit\n"
               "\n"
               "Other arguments are ignored. README.txt, beside " +
               name + ".exe in its download, says more.\n";
    }
    return intro +
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Other arguments are ignored. See " +
           name + "(1) for the environment and exit status.\n";
}

std::string version_text(std::string_view version, std::string_view commit) {
    std::string text(forms::program_name());
    text += ' ';
    text += version;
    // An empty commit leaves out the whole bracket, so "1.0.0" with no commit ends right after the
    // number.
    if (!commit.empty()) {
        text += " (commit ";
        text += commit;
        text += ')';
    }
    text += '\n';
    return text;
}

std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    // argv[0] is the program's name; a launcher may even pass none.
    const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
    // With argc 0 the span is empty and subspan(1) would be undefined, so the empty span is passed
    // on as it is and reads as run.
    const Request request = read_command_line(args.empty() ? args : args.subspan(1));
    if (request == Request::run) {
        return std::nullopt;
    }
    const std::string text = request == Request::help ? usage_text() : version_text(TPLOT_VERSION, TPLOT_COMMIT);
    const char* what = request == Request::help ? "help" : "version";
    // A short write is only seen once the buffer goes out: flush before judging.
    errno = 0;
    // The flush is tried only after fputs succeeded; a failure of either gives status 1.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        std::string const name(forms::program_name());
        std::fprintf(err, "%s: writing the %s failed: %s\n", name.c_str(), what, std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace app
