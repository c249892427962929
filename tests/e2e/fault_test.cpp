// The real tplot under what can go wrong around it: no display, the display going away,
// a flood of input, a window too large for memory. (Long idleness is the shared suite's:
// tests/e2e/shared_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

#include "tests/e2e/expect.h"
#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// The top-level windows, for messages.
std::string windows(XServer& x) {
    std::string s = "windows:";
    for (auto const& [id, title] : x.windows())
        s += " \"" + title + "\"";
    return s;
}

}  // namespace

// (Without a display is the shared suite's.)

TEST(Fault, WhenTheServerOrItsWindowGoesAwayItEndsAtOnceWithAClearMessage) {
    struct Case {
        const char* what;
        std::function<void(XServer&, WindowId)> act;
    };
    // (The server terminated or killed is the shared suite's.)
    Case const cases[] = {
        {"the server closes the program's connection (xkill)", [](XServer& x, WindowId w) { x.kill_client(w); }},
        {"another program destroys the window", [](XServer& x, WindowId w) { x.destroy(w); }},
    };
    for (auto const& c : cases) {
        XServer x;
        Tplot app(x);
        ASSERT_EQ(app.click().at(26, 490), blue) << c.what;
        c.act(x, app.window());
        expect_exit(app.process(), 1, c.what);
        std::string const out = app.output();
        expect_one_clear_line(out);
        EXPECT_NE(out.find(x.display()), std::string::npos) << c.what << ": " << out;
    }
}

TEST(Fault, AFloodOfClicksAndResizesLeavesItResponsiveAndGrowsNoMemory) {
    XServer x;
    Tplot app(x);
    Image const reference = app.click();
    ASSERT_EQ(reference.width, 862);
    // What a click at the designed size repaints whatever came before: all but column
    // xmax and row ymax, which the background fill leaves alone.
    Image const cleared = reference.crop(861, 719);

    struct Size {
        int width, height;
    };
    Size const sizes[] = {{400, 300}, {1000, 800}, {300, 900}, {862, 720}, {1200, 200}};
    auto const flood = [&] {
        for (int i = 0; i < 1000; ++i) {
            x.click(app.window(), 10 + i % 50, 10 + i % 40);
            if (i % 5 == 4)
                x.resize(app.window(), sizes[(i / 5) % 5].width, sizes[(i / 5) % 5].height);
            if (i % 100 == 99)
                x.sync();
        }
        // The last clicks were at 1200 x 200, so the designed size's picture shows only
        // once the click below has been answered.
        x.resize(app.window(), 862, 720);
        x.click(app.window(), 20, 20);
        x.sync();
        bool const answered = wait_until([&] { return app.capture().crop(861, 719) == cleared; }, 30s);
        EXPECT_TRUE(answered) << mismatch(app.capture().crop(861, 719), cleared);
        EXPECT_TRUE(app.process().running());
        return answered;
    };
    ASSERT_TRUE(flood());
    std::uint64_t const after_first = app.process().resident_bytes();
    ASSERT_TRUE(flood());
    std::uint64_t const after_second = app.process().resident_bytes();
    // Under the sanitizer freed memory waits in quarantine, so there it grows by design.
    if (!sanitized) {
        EXPECT_LE(after_second, after_first + (1u << 20)) << "resident " << after_first << " then " << after_second;
    }
    EXPECT_EQ(app.output(), "");
}

TEST(Fault, ABitmapThatCannotBeMadeIsReportedAndALaterClickThatFitsDraws) {
#ifdef TPLOT_SANITIZED
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    XServer x;
    Tplot app(x);
    // Room for everything the program does at sane sizes, not for a 20000 x 20000 bitmap.
    app.process().limit_address_space(app.process().virtual_bytes() + (512u << 20));
    x.resize(app.window(), 20000, 20000);
    // A backend that composes the window in memory of its own cannot paint at that size and
    // says so; one that puts the bitmap and lets the server fill the rest needs no memory.
    ASSERT_TRUE(wait_until([&] { return x.geometry(app.window()).width == 20000; })) << app.output();
    // More paints due at that size.
    x.unmap(app.window());
    x.map(app.window());

    x.click(app.window(), 5, 5);
    WindowId box = 0;
    ASSERT_TRUE(wait_until([&] { return (box = x.find_window("tplot")) != 0; })) << app.output() << windows(x);
    std::string const out = app.output();
    EXPECT_EQ(count(out, "tplot: Out of memory.\n"), 1) << out;
    // Where the user can see it, though the window is far larger than the screen.
    auto const g = x.geometry(box);
    EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= 2400 && g.y + g.height <= 1800)
        << "the box is at " << g.x << ", " << g.y;
    x.press_key(box, "Return");
    ASSERT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; })) << "the message box stays";

    // The program goes on: no bitmap was made, so a click at a size that fits makes one.
    Image const empty = app.resize(862, 720);
    ASSERT_EQ(empty.width, 862) << app.output();
    EXPECT_EQ(mismatch(empty, predicted({})), "");
    Image const drawn = app.click();
    EXPECT_EQ(mismatch(drawn, predicted({click_step})), "");
    EXPECT_TRUE(app.process().running());
    // Where painting at 20000 x 20000 failed, more than once (on the resize, and after the
    // box), it was reported once.
    EXPECT_LE(count(app.output(), "window surface"), 1) << app.output();
}

// At scale 8 under 9 MiB of address space: neither the click's bitmap nor the box that says
// so can be made. The box's text still reaches stderr, and the program goes on as after it.
TEST(Fault, ABoxThatCannotBeMadeLeavesItsTextOnStderrAndTheProgramGoesOn) {
#ifdef TPLOT_SANITIZED
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    XServer x("8448x6656x24");
    Tplot app(x, Streams::Captured, "", "-v 9216", {"TPLOT_SCALE=8"});
    x.click(app.window(), 5, 5);
    ASSERT_TRUE(wait_until([&] { return app.output().find("could not be shown") != std::string::npos; }))
        << app.output();
    EXPECT_EQ(app.output(), "tplot: Out of memory.\ntplot: the message could not be shown in a window\n");
    EXPECT_EQ(x.find_window("tplot"), 0u) << "a box was shown";
    // The loop goes on: the window still answers, and closes with exit status 0.
    x.send_delete_window(app.window());
    expect_exit(app.process(), 0, "closed");
}
