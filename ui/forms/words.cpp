// The program's words on stderr.
#include "ui/forms/words.h"

#include <cstdio>

namespace forms {

std::string_view program_name() {
    return TPLOT_PROGRAM_NAME;
}

std::string describe(const Failure& failure) {
    switch (failure.kind) {
    case Failure::Kind::ShowWindow: return "showing the window failed: " + failure.reason;
    case Failure::Kind::Decorate: return "loading libdecor failed: " + failure.reason + "; the window has no title bar";
    }
    return failure.reason;
}

void say(std::string_view text) {
    std::string const line = std::string(program_name()) + ": " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace forms
