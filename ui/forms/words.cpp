// The program's words on stderr.
#include "ui/forms/words.h"

#include <cstdio>
#include <new>
#include <utility>

namespace forms {

// Builds the program's messages as strings and writes them to stderr. The small phrase functions
// supply reasons, which the describe overloads for Failure and FatalError join to the words of the
// failure's kind. A FatalError composes its text once, at construction, while Host::report
// composes a line and passes it straight to say, which does the writing. Text from outside, such
// as a display's name, goes through quoted before it joins a phrase.
std::string_view program_name() {
    return TPLOT_PROGRAM_NAME;
}

std::string describe(const Failure& failure) {
    switch (failure.kind) {
    case Failure::Kind::ShowWindow: return "showing the window failed: " + failure.reason;
    case Failure::Kind::Decorate: return "loading libdecor failed: " + failure.reason + "; the window has no title bar";
    case Failure::Kind::ScaleRefused: return failure.reason + "; the screen's scale holds";
    }
    // Reached when kind matches no case above; the reason then stands alone.
    return failure.reason;
}

std::string not_set(std::string_view variable) {
    return std::string(variable) + " is not set";
}

namespace {
// "a", "a or b", "a, b or c", with `last` for "or".
std::string listed(const std::vector<std::string>& words, std::string_view last = "or") {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The test for i > 0 comes first so that a single word, which is also the last, gets no
        // conjunction. Three words give "a", then ", b", then " or c".
        if (i > 0 && i + 1 == words.size()) {
            out += ' ';
            out += last;
            out += ' ';
        } else if (i > 0) {
            out += ", ";
        }
        out += words[i];
    }
    return out;
}
}  // namespace

std::string none_set(const std::vector<std::string>& variables) {
    if (variables.size() == 1)
        return not_set(variables[0]);
    if (variables.size() == 2)
        return "neither " + listed(variables, "nor") + " is set";
    return "none of " + listed(variables) + " is set";
}

std::string none_named(std::string_view variable, std::string_view value, const std::vector<std::string>& choices) {
    // The qualified name turns off argument-dependent lookup, which for a std::string_view
    // argument could also find std::quoted.
    return std::string(variable) + " is " + forms::quoted(value) + "; it can be " +
           (choices.size() == 1 ? "only " : "") + listed(choices);
}

std::string instead(std::string_view why, const Display& next) {
    return std::string(why) + "; using " + describe(next) + " instead";
}

std::string offers_no(std::string_view what) {
    return "it offers no " + std::string(what);
}

std::string went_away(std::string_view said) {
    std::string out = "it closed the connection or went away";
    if (!said.empty()) {
        out += " (";
        out += said;
        out += ')';
    }
    return out;
}

std::string nothing_within(std::int64_t seconds) {
    return "nothing came within " + std::to_string(seconds) + " seconds";
}

std::string failed(std::string_view doing, std::string_view said) {
    std::string out(doing);
    out += ": ";
    out += said;
    return out;
}

std::string describe(const std::exception_ptr& error) {
    try {
        // The stored exception can only be inspected by throwing it again. The pointer must not be
        // null, and std::bad_alloc has to be caught before its base std::exception.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        std::string s(out_of_memory);
        // Turns the first letter into a capital by its ASCII offset, 'o' into 'O', so the shared
        // phrase must begin with a lowercase letter.
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
        return s + ".";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

std::string quoted(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char const c : value.substr(0, quoted_length)) {
        // Where char is signed, bytes from 0x80 up are negative; without this conversion they
        // would index hex below its start.
        auto const byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            // High half first: an escape byte, 0x1B, becomes \x1B. A UTF-8 letter of two bytes
            // becomes two such groups.
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    // The limit counts bytes of the value before escaping, so the result can reach 64 * 4 + 3 + 2
    // = 261 characters. A value of exactly 64 bytes gets no dots.
    if (value.size() > quoted_length)
        out += "...";
    return out + '"';
}

std::string describe(const Display& display) {
    // An unnamed display is described by its system alone, without empty quotes.
    return display.named ? display.system + " display " + forms::quoted(display.name) : display.system;
}

std::string describe(FatalError::Kind kind, const Display& display, const std::string& reason) {
    using Kind = FatalError::Kind;
    std::string const d = describe(display);
    std::string head;
    switch (kind) {
    case Kind::NoDisplay: head = "no display"; break;
    case Kind::Unreachable: head = "cannot connect to " + d; break;
    case Kind::Malformed: head = d + " sent something malformed"; break;
    case Kind::CannotShow: head = d + " cannot show a window"; break;
    case Kind::NoAnswer: head = d + " did not answer in time"; break;
    case Kind::Lost: head = "lost the connection to " + d; break;
    case Kind::RequestRefused: head = d + " refused a request"; break;
    case Kind::WindowDestroyed: head = "the window on " + d + " was destroyed by another program"; break;
    case Kind::SystemCall: head = "a system call failed on " + d; break;
    }
    // An empty reason leaves off the colon as well.
    return reason.empty() ? head : head + ": " + reason;
}

// Here rather than beside its declaration: what() is the user's line, and the words live here.
void Host::report(const Failure& failure) {
    say(describe(failure));
}

// The base class is initialized before the members, so describe reads display and reason while
// they are still whole; only afterwards are they moved from.
FatalError::FatalError(Kind kind, Display display, std::string reason)
    : std::runtime_error(describe(kind, display, reason)),
      kind(kind),
      display(std::move(display)),
      reason(std::move(reason)) {}

void say(std::string_view text) {
    // The line is put together first and handed over in one call, rather than piece by piece.
    std::string const line = std::string(program_name()) + ": " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace forms
