// The real tplot on X servers that differ from the usual one: other depths and visual
// classes, no MIT-SHM, refused authorization; its message box; stop signals whatever the
// server or window manager is doing; the bitmap in shared memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/expect.h"
#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// The picture as this server shows it: each colour at its nearest.
Image as_shown(XServer& x, Image img) {
    // Caches the server's answer for each distinct colour. A plot of 862 x 720 has 620,640 pixels
    // but only four colours, so `shown` is called four times for it.
    std::map<Rgb, Rgb> seen;
    for (Rgb& p : img.pixels) {
        auto const [at, added] = seen.try_emplace(p, 0);
        // The 0 put in by `try_emplace` is only a placeholder, and is replaced here before it is
        // read.
        if (added)
            at->second = x.shown(p);
        p = at->second;
    }
    return img;
}

// The process id keeps test processes running side by side from overwriting each other's files. An
// empty TMPDIR counts as unset. Nothing is created here, and removing the file is left to the
// caller.
std::string temp_file(const std::string& what) {
    char const* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/tplot-x11-" + std::to_string(::getpid()) + "-" +
           what;
}

// An Xauthority file with one MIT-MAGIC-COOKIE-1 entry for any display.
void write_xauthority(const std::string& path, const std::string& cookie) {
    std::ofstream f(path, std::ios::binary);
    // A field is a two-byte length, high byte first, then the bytes without a terminator: the 18
    // characters of the protocol name are preceded by 0x00 0x12.
    auto const field = [&](const std::string& s) {
        f.put(static_cast<char>(s.size() >> 8)).put(static_cast<char>(s.size() & 0xFF)) << s;
    };
    f.put('\xFF').put('\xFF');  // any address family
    // An empty address and an empty display number, each written as a bare zero length. The order
    // of the four fields is fixed by the format.
    field("");
    field("");
    field("MIT-MAGIC-COOKIE-1");
    field(cookie);
}

std::vector<std::string> environment_for(const std::string& display, const std::vector<std::string>& extra = {}) {
    auto env = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "TPLOT_BACKEND"});
    env.push_back("DISPLAY=" + display);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

// The expected pictures are computed in exact colours, then translated through each server's own
// colour mapping and compared pixel by pixel with what that server shows.
TEST(Visual, EveryKindOfScreenShowsTheExactColoursOrTheNearest) {
    struct Case {
        const char* what;
        const char* screen;
        std::vector<std::string> options;
    };
    Case const cases[] = {
        {"depth 8, PseudoColor", "1280x1024x8", {}},
        {"depth 8, StaticGray", "1280x1024x8", {"-cc", "0"}},
        {"depth 15, TrueColor", "1280x1024x15", {}},
        {"depth 16, TrueColor", "1280x1024x16", {}},
        {"depth 24, DirectColor", "1280x1024x24", {"-cc", "5"}},
        {"depth 30, TrueColor", "1280x1024x30", {}},
        {"depth 24 without MIT-SHM", "1280x1024x24", {"-extension", "MIT-SHM"}},
    };
    // Made once for all the screens: `as_shown` takes its image by value, so translating for one
    // server leaves these exact for the next.
    Image const empty = predicted({});
    Image const drawn = predicted({click_step});
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        XServer x(c.screen, c.options);
        Tplot app(x);
        EXPECT_EQ(app.capture().first_difference(as_shown(x, empty)), "") << c.what;
        Image const after = app.click();
        ASSERT_EQ(after.width, 862) << c.what << ": no repaint after the click; " << app.output();
        EXPECT_EQ(after.first_difference(as_shown(x, drawn)), "") << c.what;
        // Even a grey screen keeps the four colours apart.
        EXPECT_EQ(std::set<Rgb>(after.pixels.begin(), after.pixels.end()).size(), 4u) << c.what;
        // Falling back to another way of drawing, as without MIT-SHM, must be silent too.
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

TEST(X11, OverTcpWhereNoSegmentCanBeSharedItDrawsThroughTheConnection) {
    XServer x("1280x1024x24", {"-listen", "tcp"});
    Tplot app(x, Streams::Captured, "127.0.0.1" + x.display());
    Image const drawn = app.click();
    ASSERT_EQ(drawn.width, 862) << app.output();
    EXPECT_EQ(drawn.first_difference(predicted({click_step})), "");
    EXPECT_EQ(app.output(), "");
}

TEST(X11, ARefusedAuthorizationIsOneLineWithTheServersReasonAndExitsWithOne) {
    // Both cookies are 16 bytes long, so the wrong one differs in content and not in length.
    std::string const cookie = "0123456789abcdef";
    std::string const server_auth = temp_file("server-auth");
    std::string const wrong_auth = temp_file("wrong-auth");
    write_xauthority(server_auth, cookie);
    write_xauthority(wrong_auth, "fedcba9876543210");
    XServer x("1280x1024x24", {"-auth", server_auth}, cookie);
    struct Case {
        const char* what;
        std::string xauthority;
        const char* reason;  // as Xvfb words it
    };
    // /dev/null reads as an authority file with no entries, so the client has no cookie to offer.
    // The server words that differently from a cookie that does not match.
    Case const cases[] = {
        {"no cookie", "/dev/null", "Authorization required"},
        {"a wrong cookie", wrong_auth, "Invalid MIT-MAGIC-COOKIE-1"},
    };
    for (auto const& c : cases) {
        Tplot app(environment_for(x.display(), {"XAUTHORITY=" + c.xauthority}));
        expect_exit(app.process(), 1, c.what);
        std::string const out = app.output();
        expect_one_clear_line(out);
        // Searching backwards from position 0 can match only at position 0, so this tests for a
        // prefix.
        EXPECT_EQ(
            out.rfind("tplot: cannot connect to X11 display \"" + x.display() + "\": it refused the connection: ", 0),
            0u)
            << c.what << ": " << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
    }
    ::unlink(server_auth.c_str());
    ::unlink(wrong_auth.c_str());
}

// (SIGTERM and SIGINT while the server answers are the shared suite's.)
TEST(X11, ASigtermEndsItWithZeroWithinASecondWhileTheServerIsStopped) {
    XServer x;
    Tplot app(x);
    ASSERT_EQ(app.click().at(26, 490), blue);
    ::kill(x.process().pid(), SIGSTOP);
    ::kill(app.process().pid(), SIGTERM);
    expect_exit(app.process(), 0, "SIGTERM while the server is stopped");
    EXPECT_EQ(app.output(), "");
    ::kill(x.process().pid(), SIGCONT);
}

TEST(X11, ASigtermEndsItWhileAStoppedWindowManagerHoldsItsWindowUnmapped) {
    XServer x;
    // Must come before the program starts: the redirection applies to map requests made after it.
    x.redirect_as_stopped_window_manager();
    Tplot app(environment_for(x.display()));
    // Without this wait the signal could arrive before the program had asked for its window, and
    // the test would miss the state it is about.
    ASSERT_TRUE(wait_until([&] { return x.map_requested(); })) << app.output();
    EXPECT_TRUE(app.process().running());
    ::kill(app.process().pid(), SIGTERM);
    expect_exit(app.process(), 0, "SIGTERM before the window was mapped");
    EXPECT_EQ(app.output(), "");
}

namespace {

// The largest mapping of the process whose name in /proc/PID/maps contains `name`, in bytes.
std::uint64_t largest_mapping(pid_t pid, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::uint64_t largest = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find(name) == std::string::npos)
            continue;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        char dash = 0;
        // A line starts with its address range in hex: `7f1000-7f3000` gives 0x2000, 8192 bytes.
        // The end address is exclusive, so the difference is the size.
        std::istringstream(line) >> std::hex >> from >> dash >> to;
        largest = std::max(largest, to - from);
    }
    return largest;
}

}  // namespace

TEST(X11, TheBitmapLivesInSharedMemoryTheServerReads) {
    XServer x;
    Tplot app(x);
    ASSERT_EQ(app.click().at(26, 490), blue);
    // A shared mapping of a memory file, as large as the bitmap, that the server maps too.
    EXPECT_GE(largest_mapping(app.process().pid(), "/memfd:tplot-bitmap"), 862u * 720u * 4u);
    // The name belongs to the memory file itself, so it appears in the maps of whichever process
    // maps it.
    EXPECT_GT(largest_mapping(x.process().pid(), "/memfd:tplot-bitmap"), 0u) << "the server maps no segment of ours";
}

// Sizing a memory file past the limit raises SIGXFSZ; the bitmap then takes a SysV segment.
TEST(X11, UnderAFileSizeLimitTheBitmapTakesASysVSegmentAndAClickDraws) {
    XServer x;
    Tplot app(x, Streams::Captured, "", "-f 1024");  // 512 KiB, less than one bitmap
    Image const drawn = app.click();
    ASSERT_EQ(drawn.width, 862) << app.output();
    EXPECT_EQ(mismatch(drawn, predicted({click_step})), "");
    // System V segments are not subject to the file size limit, and the kernel lists them under
    // names starting with /SYSV. The bitmap needs 862 * 720 * 4 = 2,482,560 bytes.
    EXPECT_GE(largest_mapping(app.process().pid(), "/SYSV"), 862u * 720u * 4u);
    EXPECT_TRUE(app.process().running());
    EXPECT_EQ(app.output(), "");
}

// Another program makes the window far larger than the screen before the first click:
// idleness prepares no segment for it, and the program stays responsive.
TEST(X11, AWindowMadeHugeBeforeAnyClickGetsNoSegmentLargerThanTheScreen) {
    XServer x;
    Tplot app(x);
    x.resize(app.window(), 8000, 8000);
    ASSERT_TRUE(wait_until([&] { return x.geometry(app.window()).width == 8000; }));
    // The screen at 4 bytes a pixel is 17,280,000 bytes; a segment for the whole 8000 x 8000
    // window would be 256,000,000.
    std::uint64_t const screen = std::uint64_t{2400} * 1800 * 4;
    std::uint64_t largest = 0;
    // The wait is for the failure: it ends early if too large a segment appears, and passing takes
    // the full two seconds.
    EXPECT_FALSE(wait_until(
        [&] { return (largest = largest_mapping(app.process().pid(), "/memfd:tplot-bitmap")) > screen; }, 2s))
        << "a segment of " << largest << " bytes";
    // The comma puts the resize before the click, so the bitmap is made at the size `predicted`
    // assumes.
    Image const drawn = (app.resize(862, 720), app.click());
    EXPECT_EQ(mismatch(drawn, predicted({click_step})), "");
    EXPECT_EQ(app.output(), "");
}

namespace {

// tplot with its message box open: a click whose bitmap cannot be made. The main window is
// then far larger than the screen, so the box is centred on the screen.
class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        if (sanitized)
            GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
        // Leaves 512 MiB above what the program already uses: enough to go on running, but not for
        // a 20000 x 20000 bitmap, which needs 1,600,000,000 bytes.
        app.process().limit_address_space(app.process().virtual_bytes() + (512u << 20));
        x.resize(app.window(), 20000, 20000);
        ASSERT_TRUE(wait_until([&] { return x.geometry(app.window()).width == 20000; }));
        open_box();
    }

    void open_box() {
        // The box is found by its title, which differs from the main window's. `box` is set again
        // for each one opened.
        x.click(app.window(), 5, 5);
        ASSERT_TRUE(wait_until([&] { return (box = x.find_window("tplot")) != 0; })) << app.output();
    }

    [[nodiscard]] bool box_gone() {
        return wait_until([&] { return x.find_window("tplot") == 0; });
    }

    // `x` is declared before `app` because `app` is built from it and must be destroyed first.
    XServer x;
    Tplot app{x};
    WindowId box = 0;
};

}  // namespace

// (Each way of dismissing it is the shared suite's.)
TEST_F(MessageBox, ItIsCentredOnTheMainWindowEachTimeItOpens) {
    for (int boxes = 1; boxes <= 2; ++boxes) {
        if (boxes > 1)
            open_box();
        auto const g = x.geometry(box);
        EXPECT_LE(std::abs(g.x + g.width / 2 - 1200), 1) << "box " << boxes << ": " << g;
        EXPECT_LE(std::abs(g.y + g.height / 2 - 900), 1) << "box " << boxes << ": " << g;
        x.press_key(box, "Return");
        EXPECT_TRUE(box_gone()) << "box " << boxes;
        EXPECT_EQ(count(app.output(), "tplot: Out of memory.\n"), boxes) << app.output();
    }
}

TEST_F(MessageBox, WhileItIsOpenTheMainWindowRepaintsAndItsClicksAreNotReplayed) {
    WindowId const cover = x.cover(300, 200, 400, 300);
    x.uncover(cover);
    // The part of the main window that was covered.
    auto const uncovered = [&] {
        // The cover was placed in screen coordinates; subtracting the window's origin (192, 107)
        // gives (108, 93) inside it.
        Image const img = x.capture(app.window(), 400, 300, 300 - 192, 200 - 107);
        // The width is checked first because `all_of` is true for an image with no pixels. The
        // face colour is expected since no bitmap was ever made.
        return img.width == 400 &&
               std::all_of(img.pixels.begin(), img.pixels.end(), [&](Rgb p) { return p == x.shown(btnface); });
    };
    EXPECT_TRUE(wait_until(uncovered));
    for (int i = 0; i < 3; ++i)
        x.click(app.window(), 20 + i, 20);
    // The clicks have to reach the server before the key that closes the box, or they would count
    // as made after it.
    x.sync();
    x.press_key(box, "Return");
    ASSERT_TRUE(box_gone());
    // Clicks made while the box was open make no box of their own afterwards...
    std::this_thread::sleep_for(500ms);
    // That nothing happens cannot be polled for, hence the pause: a replayed click would have had
    // time to open its box.
    EXPECT_EQ(x.find_window("tplot"), 0u);
    EXPECT_EQ(count(app.output(), "tplot: Out of memory.\n"), 1) << app.output();
    // ...though a click now does.
    open_box();
    EXPECT_EQ(count(app.output(), "tplot: Out of memory.\n"), 2) << app.output();
}

// (A SIGTERM while it is open is the shared suite's.)
TEST_F(MessageBox, WhileItIsOpenALostServerEndsItWithOneLine) {
    XServer other;
    Tplot second(other);
    second.process().limit_address_space(second.process().virtual_bytes() + (512u << 20));
    other.resize(second.window(), 20000, 20000);
    ASSERT_TRUE(wait_until([&] { return other.geometry(second.window()).width == 20000; }));
    other.click(second.window(), 5, 5);
    ASSERT_TRUE(wait_until([&] { return other.find_window("tplot") != 0; })) << second.output();
    other.disconnect();
    ::kill(other.process().pid(), SIGKILL);
    expect_exit(second.process(), 1, "the server killed with the box open");
    std::string const out = second.output();
    EXPECT_EQ(out.rfind("tplot: Out of memory.\n", 0), 0u) << out;
    EXPECT_EQ(count(out, "lost the connection"), 1) << out;
    EXPECT_EQ(count(out, "\n"), 2) << out;
}
