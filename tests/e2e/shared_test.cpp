// What tplot does alike on every platform, once for all of them, over each driver of the
// test program (tests/e2e/shared.h): the window it opens, and pixels that are those the same
// program computes headless, for a click, a second click and resizes before and after the
// first; covered, it shows its last picture again; a close or a stop signal ends it with 0,
// the window system gone with 1 and one line, and idle it uses no CPU.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/expect.h"
#include "tests/e2e/shared.h"

using namespace e2e;

namespace e2e {
// For gtest's messages: the driver's name, not its bytes.
void PrintTo(const Driver& driver, std::ostream* out) {
    *out << driver.name;
}
}  // namespace e2e

namespace {

class Shared : public ::testing::TestWithParam<Driver> {};

std::string driver_name(const ::testing::TestParamInfo<Driver>& info) {
    return info.param.name;
}

std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

// How many pixels outside [0, width) x [0, height) are not `colour`.
int others_outside(const Image& img, int width, int height, Rgb colour) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            n += (x >= width || y >= height) && img.at(x, y) != colour ? 1 : 0;
    return n;
}

// A sequence of steps for messages: "click, 1100x900, click".
std::string said(const std::vector<Step>& steps) {
    std::string s;
    for (auto const& [w, h] : steps)
        s += (s.empty() ? "" : ", ") +
             (Step{w, h} == click_step ? "click" : std::to_string(w) + "x" + std::to_string(h));
    return s;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Platform, Shared, ::testing::ValuesIn(drivers()), driver_name);

TEST_P(Shared, OpensWithItsTitleAtTheDesignedSizeShowingOnlyButtonFace) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    EXPECT_EQ(t->title(), "T(x) = x / tan(x)");
    Image const img = t->capture();
    EXPECT_EQ(img.width, 862);
    EXPECT_EQ(img.height, 720);
    EXPECT_EQ(colours(img), std::set<Rgb>{btnface});
    // Its only other window would be a message box: there is none.
    EXPECT_EQ(t->windows(), 1);
    EXPECT_EQ(t->output(), "");
}

// The content's last pixel is on the image: a click there draws. Under TPLOT_SCREENSHOT the
// picture is saved there (make screenshot, make test-windows).
TEST_P(Shared, AClickOnTheContentsLastPixelDrawsThePlotAndASecondClickTheSamePixels) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    Image const first = t->click(861, 719);
    ASSERT_EQ(first.width, 862) << "no repaint after the click; " << t->output();
    ASSERT_EQ(first.height, 720);
    // The curve's vertices and the dot centres at the designed size.
    struct Point {
        int x, y;
        Rgb colour;
    };
    Point const points[] = {
        {0, 719, black},   {1, 0, black},     {717, 718, black}, {718, 719, black}, {860, 719, red},
        {26, 490, blue},   {52, 605, blue},   {261, 699, red},   {261, 696, blue},  {704, 719, red},
        {704, 711, blue},  {731, 719, red},   {731, 711, blue},  {861, 719, red},   {861, 712, blue},
        {430, 100, white}, {200, 400, white}, {861, 0, white},   {0, 0, white},
    };
    for (auto const& p : points)
        EXPECT_EQ(first.at(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
    EXPECT_EQ(colours(first), (std::set<Rgb>{white, black, red, blue}));
    // Every pixel as the program computes it.
    EXPECT_EQ(mismatch(first, predicted({click_step})), "");

    if (char const* path = std::getenv("TPLOT_SCREENSHOT"))
        first.save_ppm(path);

    Image const second = t->click_unchanged(10, 700);
    EXPECT_EQ(mismatch(second, first), "") << "the second click";
    EXPECT_EQ(t->output(), "");
}

// After the first click the bitmap keeps its size, 862 x 720: enlarged, the window shows it
// and button face beyond, and a click there draws at the larger scale, cut off; shrunk, it
// shows the bitmap cut off, before a click and after; restored, the larger drawing reappears
// around the small one. Each picture is checked against the prediction for the steps so far.
TEST_P(Shared, AfterTheFirstClickResizingKeepsTheBitmap) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    std::vector<Step> steps;
    Step size{862, 720};
    auto const take = [&](Step step) {
        steps.push_back(step);
        Image shown;
        if (step == click_step) {
            shown = t->click(10, 10);
        } else {
            size = step;
            shown = t->resize(step.first, step.second);
        }
        EXPECT_EQ(shown.width, size.first) << said(steps) << ": " << t->output();
        EXPECT_EQ(mismatch(shown, predicted(steps)), "") << said(steps);
        return shown;
    };
    Image const designed = take(click_step);
    ASSERT_EQ(designed.width, 862);

    Image const enlarged = take({1100, 900});
    ASSERT_EQ(enlarged.width, 1100);
    EXPECT_EQ(mismatch(enlarged.crop(862, 720), designed), "") << "the bitmap is not shown as it was";
    EXPECT_EQ(others_outside(enlarged, 862, 720, btnface), 0) << "not button face beyond the bitmap";
    take({400, 300});
    take(click_step);
    take({1100, 900});
    Image const large = take(click_step);
    ASSERT_EQ(large.width, 1100);
    EXPECT_EQ(others_outside(large, 862, 720, btnface), 0) << "not button face beyond the bitmap";
    EXPECT_NE(large.crop(862, 720).first_difference(designed), "") << "not drawn at the new scale";

    // Shrunk, clicked, restored: the larger drawing reappears outside the small plot, apart
    // from the dot pairs the small plot puts to the right of its own width.
    take({400, 300});
    Image const small = take(click_step);
    ASSERT_EQ(small.width, 400);
    Image const restored = take({862, 720});
    ASSERT_EQ(restored.width, 862);
    int changed_outside = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 862; ++x)
            if (x >= 400 || y >= 300)
                changed_outside += restored.at(x, y) != large.at(x, y) ? 1 : 0;
    EXPECT_LT(changed_outside, 22 * 2 * 25);
    EXPECT_EQ(mismatch(restored.crop(400, 300), small), "");
}

// Each size needs a program whose bitmap is not made yet: one is started for each.
TEST_P(Shared, ResizedBeforeTheFirstClickThePlotFillsTheNewSize) {
    std::unique_ptr<Session> const session = GetParam().session();
    for (auto const& [width, height] : GetParam().sizes) {
        std::unique_ptr<App> const t = session->start();
        Image const before = t->resize(width, height);
        ASSERT_EQ(before.width, width) << width << "x" << height << ": " << t->output();
        EXPECT_EQ(colours(before), std::set<Rgb>{btnface}) << width << "x" << height;
        Image const after = t->click(0, 0);
        ASSERT_EQ(after.width, width) << width << "x" << height;
        EXPECT_EQ(mismatch(after, predicted({{width, height}, click_step})), "") << width << "x" << height;
    }
}

TEST_P(Shared, ClosedThroughTheWindowSystemItExitsWithZeroWithinASecond) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_EQ(t->click(10, 10).at(26, 490), blue);
    t->close();
    expect_exit(t->process(), 0, "after the close request");
    EXPECT_EQ(t->output(), "");
}

// Covered after a click and shown again: the last picture, not a redraw. Shrunk after a click
// at a larger size first, so that a redraw would draw the plot smaller.
TEST_P(Shared, CoveredAfterAClickItShowsTheLastPictureAgainWithoutRedrawing) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_EQ(t->click(10, 10).width, 862);
    ASSERT_EQ(t->resize(1100, 900).width, 1100);
    Image const redrawn = t->click(10, 10);
    ASSERT_EQ(redrawn.width, 1100);
    Image const shown = t->resize(600, 500);
    ASSERT_EQ(shown, redrawn.crop(600, 500));
    std::optional<bool> const covered = t->cover_and_uncover(100, 100, 400, 300);
    if (!covered)
        GTEST_SKIP() << "the compositor keeps the window's buffer: covering asks the program for nothing";
    EXPECT_TRUE(*covered) << "no cover";
    EXPECT_TRUE(wait_until([&] { return t->capture() == shown; })) << t->capture().first_difference(shown);
}

TEST_P(Shared, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    if (!GetParam().no_display)
        GTEST_SKIP() << "the platform's window system is always there";
    for (NoDisplay const& c : GetParam().no_display()) {
        std::string const log = unique_path("no-display.log");
        Process app({tplot_exe}, c.environment, log);
        expect_exit(app, 1, c.what);
        std::string const out = read_file(log);
        expect_one_clear_line(out);
        EXPECT_EQ(out.rfind(c.says, 0), 0u) << c.what << ": " << out;
        std::remove(log.c_str());
    }
}

// Each way of dismissing the box of a handler's error: meanwhile the main window shows a new
// size of its own and its clicks are dropped, never replayed; once the box is gone the loop goes on.
TEST_P(Shared, ItsBoxGoesOnReturnEscapeItsButtonOrItsCloseAndTheLoopGoesOn) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    if (!GetParam().unix_process)
        GTEST_SKIP() << "Wine's memory is its own: its box is the backend's own tests'";
    std::unique_ptr<Session> const session = GetParam().session();
    std::pair<Dismissal, const char*> const ways[] = {{Dismissal::Return, "Return"},
                                                      {Dismissal::Escape, "Escape"},
                                                      {Dismissal::Button, "the OK button"},
                                                      {Dismissal::Close, "the window system's close"}};
    for (auto const& [how, what] : ways) {
        SCOPED_TRACE(what);
        std::unique_ptr<App> const t = session->start();
        ASSERT_NO_FATAL_FAILURE(t->fail_a_click());
        ASSERT_TRUE(wait_until([&] { return t->box_shown(); })) << "no box; " << t->output();
        EXPECT_EQ(t->resize(300, 200).width, 300) << t->output();
        // Replayed later, these would make a bitmap.
        for (int i = 0; i < 3; ++i)
            t->press(20 + i, 20);
        t->dismiss_box(how);
        ASSERT_TRUE(wait_until([&] { return !t->box_shown(); })) << "the box stays";
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(count(t->output(), "tplot: Out of memory.\n"), 1) << t->output();
        EXPECT_EQ(t->output().find("could not be shown"), std::string::npos) << t->output();
        // No click was replayed: no bitmap was made, and the window shows its face alone...
        Image const empty = t->resize(862, 720);
        ASSERT_EQ(empty.width, 862) << t->output();
        EXPECT_EQ(colours(empty), std::set<Rgb>{btnface}) << "a click was replayed";
        // ...and the loop goes on: a click at a size that fits makes one.
        EXPECT_EQ(mismatch(t->click(10, 10), predicted({click_step})), "");
        EXPECT_TRUE(t->process().running());
    }
}

// SIGTERM while the box of a handler's error shows: exit 0, the one line the error said, and
// the box goes with the program.
TEST_P(Shared, StoppedWhileItsBoxShowsItEndsWithZeroAndTheBoxGoesWithIt) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    if (!GetParam().unix_process)
        GTEST_SKIP() << "Wine's memory is its own: its box is the backend's own tests'";
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_NO_FATAL_FAILURE(t->fail_a_click());
    ASSERT_TRUE(wait_until([&] { return t->box_shown(); })) << "no box; " << t->output();
    ::kill(t->process().pid(), SIGTERM);
    expect_exit(t->process(), 0, "SIGTERM with the box open");
    std::string const out = t->output();
    if (GetParam().window_memory_is_ours) {
        // Besides the handler's error, only the window that could not be shown at that size.
        EXPECT_EQ(out.rfind("tplot: Out of memory.\n", 0), 0u) << out;
        EXPECT_EQ(count(out, "Out of memory."), 1) << out;
        EXPECT_EQ(count(out, "\n"), 1 + count(out, "tplot: showing the window failed: ")) << out;
    } else {
        EXPECT_EQ(out, "tplot: Out of memory.\n");
    }
    EXPECT_TRUE(wait_until([&] { return !t->box_shown(); })) << "the box outlived the program";
}

// SIGTERM and SIGINT end it as a close does, in the same session one after the other.
TEST_P(Shared, AStopSignalEndsItWithZeroWithinASecond) {
    if (!GetParam().unix_process)
        GTEST_SKIP() << "its stop is Ctrl+C in the console, which the backend's own tests send";
    std::unique_ptr<Session> const session = GetParam().session();
    for (int const sig : {SIGTERM, SIGINT}) {
        std::unique_ptr<App> const t = session->start();
        ASSERT_EQ(t->click(10, 10).at(26, 490), blue) << "signal " << sig;
        ::kill(t->process().pid(), sig);
        expect_exit(t->process(), 0, "signal " + std::to_string(sig));
        EXPECT_EQ(t->output(), "") << "signal " << sig;
    }
}

// The window system terminated or killed under it: one line naming it, and exit 1.
TEST_P(Shared, WhenTheWindowSystemGoesAwayItEndsWithinASecondInOneLine) {
    if (!GetParam().unix_process)
        GTEST_SKIP() << "Wine's own processes stand between the program and the X server";
    for (int const sig : {SIGTERM, SIGKILL}) {
        std::unique_ptr<Session> const session = GetParam().session();
        std::unique_ptr<App> const t = session->start();
        ASSERT_EQ(t->click(10, 10).at(26, 490), blue) << "signal " << sig;
        session->end(sig);
        expect_exit(t->process(), 1, "the window system ended by signal " + std::to_string(sig));
        std::string const out = t->output();
        expect_one_clear_line(out);
        EXPECT_EQ(out.rfind(session->lost_line(), 0), 0u) << out;
    }
}

TEST_P(Shared, IdleItUsesNoCpu) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_EQ(t->click(10, 10).at(26, 490), blue);
    std::uint64_t const before = t->process().cpu_ns();
    std::this_thread::sleep_for(GetParam().idle);
    std::uint64_t const used = t->process().cpu_ns() - before;
    EXPECT_LT(used, 10'000'000u) << used << " ns of CPU in " << GetParam().idle.count() << " ms of idleness";
}
