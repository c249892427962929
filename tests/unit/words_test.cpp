// The words of a fatal error: one phrasing per kind, said as one line that starts with the
// program's name and names the display and the system's reason.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/forms/backend.h"
#include "ui/forms/words.h"

namespace {

using forms::Display;
using forms::FatalError;
using Kind = FatalError::Kind;

TEST(Words, EachDisplayIsDescribedOnce) {
    struct Case {
        Display display;
        const char* says;
    };
    Case const cases[] = {
        {{"X11", ":1"}, "X11 display \":1\""},
        {{"Wayland", "wayland-0"}, "Wayland display \"wayland-0\""},
        {{"the Windows desktop", "", false}, "the Windows desktop"},
        {{"the page", "", false}, "the page"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::describe(c.display), c.says);
}

TEST(Words, EachFatalErrorIsOneLineNamingTheProgramTheDisplayAndTheReason) {
    Display const x{"X11", ":7"};
    Display const w{"Wayland", "wayland-3"};
    Display const windows{"the Windows desktop", "", false};
    struct Case {
        Kind kind;
        Display display;
        const char* reason;
        const char* says;  // after "<program>: "
    };
    Case const cases[] = {
        {Kind::NoDisplay, x, "DISPLAY is not set", "no display: DISPLAY is not set"},
        {Kind::Unreachable, x, "no X server accepted the connection",
         "cannot connect to X11 display \":7\": no X server accepted the connection"},
        {Kind::Unreachable, w, "No such file or directory",
         "cannot connect to Wayland display \"wayland-3\": No such file or directory"},
        {Kind::Malformed, x, "a set-up too short", "X11 display \":7\" sent something malformed: a set-up too short"},
        {Kind::CannotShow, w, "it offers no wl_shm",
         "Wayland display \"wayland-3\" cannot show a window: it offers no wl_shm"},
        {Kind::NoAnswer, w, "nothing came within 5 seconds",
         "Wayland display \"wayland-3\" did not answer in time: nothing came within 5 seconds"},
        {Kind::Lost, x, "the X server went away", "lost the connection to X11 display \":7\": the X server went away"},
        {Kind::Lost, w, "Broken pipe", "lost the connection to Wayland display \"wayland-3\": Broken pipe"},
        {Kind::RequestRefused, x, "BadValue, request 1.0",
         "X11 display \":7\" refused a request: BadValue, request 1.0"},
        {Kind::WindowDestroyed, x, "DestroyNotify",
         "the window on X11 display \":7\" was destroyed by another program: DestroyNotify"},
        {Kind::SystemCall, windows, "GetMessageW: Access is denied",
         "a system call failed on the Windows desktop: GetMessageW: Access is denied"},
    };
    std::set<std::string> heads;
    for (auto const& c : cases) {
        FatalError const e(c.kind, c.display, c.reason);
        std::string const what = e.what();
        EXPECT_EQ(what, c.says);
        EXPECT_EQ(what, forms::describe(c.kind, c.display, c.reason));
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        if (c.kind != Kind::NoDisplay) {
            EXPECT_NE(what.find(forms::describe(c.display)), std::string::npos) << what;
        }
        heads.insert(what.substr(0, what.size() - std::string(c.reason).size()));

        ::testing::internal::CaptureStderr();
        forms::say(e.what());
        std::string const line = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(line, std::string(forms::program_name()) + ": " + c.says + "\n");
    }
    // One phrasing per kind and display: no two cases share their words before the reason.
    EXPECT_EQ(heads.size(), std::size(cases));
}

// A value from outside echoed back stays one short line that sends the terminal nothing.
TEST(Words, AnEchoedValueIsQuotedCutAndItsControlCharactersEscaped) {
    std::string const long_value(100'000, '7');
    auto const in_quotes = [](std::string s) {
        s.insert(s.begin(), '"');
        s.push_back('"');
        return s;
    };
    struct Case {
        std::string value;
        std::string says;
    };
    Case const cases[] = {
        {"", "\"\""},
        {"1.5", "\"1.5\""},
        {"two words", "\"two words\""},
        {"a\nb", R"("a\x0Ab")"},
        {"\x1b]0;owned\x07", R"("\x1B]0;owned\x07")"},
        {"\r\t\x7f", R"("\x0D\x09\x7F")"},
        {std::string("a\0b", 3), R"("a\x00b")"},
        {R"("quoted" \)", R"("\"quoted\" \\")"},
        {"\xc3\xa9\xc2\x9b", R"("\xC3\xA9\xC2\x9B")"},  // UTF-8 too: U+009B is a terminal's CSI
        {std::string(64, 'x'), in_quotes(std::string(64, 'x'))},
        {std::string(65, 'x'), in_quotes(std::string(64, 'x') + "...")},
        {long_value, in_quotes(long_value.substr(0, 64) + "...")},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::quoted(c.value), c.says);
    // Where such values reach the user: the display's name too.
    EXPECT_EQ(forms::describe(Display{"X11", ":0\n"}), R"(X11 display ":0\x0A")");
}

// Where the system gives no reason the line ends with the kind's words, not a dangling colon.
TEST(Words, AFatalErrorWithoutAReasonEndsWithItsKindsWords) {
    FatalError const e(Kind::WindowDestroyed, {"X11", ":0"}, "");
    EXPECT_STREQ(e.what(), "the window on X11 display \":0\" was destroyed by another program");
}

// The fallback from Wayland to X11 catches this type; it is a fatal error of the kind.
TEST(Words, UnreachableIsAFatalErrorOfItsKind) {
    try {
        throw forms::Unreachable({"Wayland", "gone"}, "Connection refused");
    } catch (const FatalError& e) {
        EXPECT_EQ(e.kind, Kind::Unreachable);
        EXPECT_EQ(e.display.name, "gone");
        EXPECT_EQ(e.reason, "Connection refused");
        EXPECT_STREQ(e.what(), "cannot connect to Wayland display \"gone\": Connection refused");
    }
}

}  // namespace

// The reasons the systems share read the same from every backend, whole lines as the user sees
// them; the system's own words are put in where it gave some, and nothing dangles where not.
TEST(Words, TheReasonsTheSystemsShareHaveOnePhrasingEach) {
    Display const x{"X11", ":7"};
    Display const w{"Wayland", "wayland-3"};
    struct Case {
        Kind kind;
        Display display;
        std::string reason;
        const char* says;
    };
    Case const cases[] = {
        {Kind::NoDisplay, x, forms::not_set("DISPLAY"), "no display: DISPLAY is not set"},
        {Kind::CannotShow, w, forms::offers_no("wl_compositor, wl_shm"),
         "Wayland display \"wayland-3\" cannot show a window: it offers no wl_compositor, wl_shm"},
        {Kind::Lost, x, forms::went_away(),
         "lost the connection to X11 display \":7\": it closed the connection or went away"},
        {Kind::Lost, w, forms::went_away("Broken pipe"),
         "lost the connection to Wayland display \"wayland-3\": it closed the connection or went away (Broken pipe)"},
        {Kind::NoAnswer, w, forms::nothing_within(5),
         "Wayland display \"wayland-3\" did not answer in time: nothing came within 5 seconds"},
        {Kind::SystemCall, x, forms::failed("connecting", "Too many open files"),
         "a system call failed on X11 display \":7\": connecting: Too many open files"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(FatalError(c.kind, c.display, c.reason).what(), std::string(c.says));
}

// The choice of window system in words, for builds with one, two and three systems: the
// list reads as English at each length.
TEST(Words, TheChoiceOfWindowSystemReadsAsOneSentenceAtAnyCount) {
    EXPECT_EQ(forms::none_set({"DISPLAY"}), "DISPLAY is not set");
    EXPECT_EQ(forms::none_set({"DISPLAY", "WAYLAND_DISPLAY"}), "neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_EQ(forms::none_set({"DISPLAY", "WAYLAND_DISPLAY", "FB"}), "none of DISPLAY, WAYLAND_DISPLAY or FB is set");
    EXPECT_EQ(forms::none_named("TPLOT_BACKEND", "x", {"x11"}), "TPLOT_BACKEND is \"x\"; it can be only x11");
    EXPECT_EQ(forms::none_named("TPLOT_BACKEND", "x", {"x11", "wayland", "fb"}),
              "TPLOT_BACKEND is \"x\"; it can be x11, wayland or fb");
    EXPECT_EQ(forms::instead("cannot connect to Wayland display \"w\": gone", {"X11", ":0"}),
              "cannot connect to Wayland display \"w\": gone; using X11 display \":0\" instead");
}
