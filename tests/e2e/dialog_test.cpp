// The message box of ours on X11: a dialog window of the main window's, drawn pixel for
// pixel as the headless rendering at each scale, needing no font of the server's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/e2e/expect.h"
#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// A click whose bitmap cannot be made opens the box: the window is made far larger than the
// memory the process may map. `env` comes on top of the test's (TPLOT_SCALE, say).
struct Boxed {
    explicit Boxed(XServer& x, const std::vector<std::string>& env = {"TPLOT_SCALE=1"})
        : app(x, Streams::Captured, "", "", env) {
        app.process().limit_address_space(app.process().virtual_bytes() + (512u << 20));
        x.resize(app.window(), 20000, 20000);
        if (!wait_until([&] { return x.geometry(app.window()).width == 20000; }))
            ADD_FAILURE() << "the window was not resized";
        x.click(app.window(), 5, 5);
        if (!wait_until([&] { return (box = x.find_window("tplot", app.process().pid())) != 0; }))
            ADD_FAILURE() << "no box; " << app.output();
    }
    Tplot app;
    WindowId box = 0;
};

// The box's pixels, once its window shows what it should (it is exposed after it maps).
Image shown_box(XServer& x, WindowId box, const Image& expected) {
    Image shown;
    wait_until([&] { return (shown = x.capture(box, expected.width, expected.height)) == expected; });
    return shown;
}

// The scale as TPLOT_SCALE or as the desktop's Xft.dpi gives it.
struct ScaleCase {
    const char* name;
    const char* scale;      // as a decimal, for the prediction
    const char* resources;  // merged before the start; "" for none, and TPLOT_SCALE then
    int whole = 0;          // the scale, where it is a whole number
    const char* screen = "2400x1800x24";
    friend void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }
};

class DialogAtScale : public ::testing::TestWithParam<ScaleCase> {};

// The first run of rows from the top with a pixel other than the face in them: the box's
// line of text, as (first row, rows).
std::pair<int, int> first_inked_rows(const Image& box) {
    auto const inked = [&](int y) {
        for (int x = 0; x < box.width; ++x)
            if (box.at(x, y) != btnface)
                return true;
        return false;
    };
    int top = 0;
    while (top < box.height && !inked(top))
        ++top;
    int bottom = top;
    while (bottom < box.height && inked(bottom))
        ++bottom;
    return {top, bottom - top};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(X11, DialogAtScale,
                         ::testing::Values(ScaleCase{"One", "1", "", 1}, ScaleCase{"OneAndAHalf", "1.5", ""},
                                           ScaleCase{"Two", "2", "", 2}, ScaleCase{"Three", "3", "", 3, "1920x1080x24"},
                                           ScaleCase{"Eight", "8", "", 8, "1920x1080x24"},
                                           ScaleCase{"Dpi288", "3", "Xft.dpi: 288", 3, "1920x1080x24"},
                                           ScaleCase{"Dpi768", "8", "Xft.dpi: 768", 8, "1920x1080x24"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DialogAtScale, IsADialogOfTheMainWindowDrawnAsTheHeadlessRendering) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    ScaleCase const& c = GetParam();
    XServer x(c.screen);
    if (*c.resources != 0)
        x.merge_resources(c.resources);
    Boxed b(x, *c.resources != 0 ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::string("TPLOT_SCALE=") + c.scale});
    ASSERT_NE(b.box, 0u);
    EXPECT_EQ(x.transient_for(b.box), b.app.window());
    EXPECT_EQ(x.atoms(b.box, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    EXPECT_EQ(x.owner(b.box), b.app.process().pid());
    Image const expected = predicted_box("Out of memory.", c.scale);
    auto const g = x.geometry(b.box);
    EXPECT_EQ(g.width, expected.width);
    EXPECT_EQ(g.height, expected.height);
    // Wholly on the screen.
    int const sw = std::stoi(c.screen);
    int const sh = std::stoi(std::string(c.screen).substr(std::string(c.screen).find('x') + 1));
    EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= sw && g.y + g.height <= sh) << g;
    Image const shown = shown_box(x, b.box, expected);
    EXPECT_EQ(mismatch(shown, expected), "");
    // At a whole scale the text is the design's times it: its line of ink as many times as
    // tall, and as far down, as at 1.
    if (c.whole != 0) {
        auto const [top, rows] = first_inked_rows(shown);
        auto const [top1, rows1] = first_inked_rows(predicted_box("Out of memory.", "1"));
        EXPECT_EQ(rows, rows1 * c.whole);
        EXPECT_EQ(top, top1 * c.whole);
    }
    x.press_key(b.box, "Return");
    EXPECT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; }));
    EXPECT_TRUE(b.app.process().running());
}

// The button shows pressed while held, and a release off it dismisses nothing.
TEST(Dialog, ItsButtonShowsPressedWhileHeldAndAReleaseOffItKeepsTheBox) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Boxed b(x);
    ASSERT_NE(b.box, 0u);
    Image const up = predicted_box("Out of memory.", "1");
    ASSERT_EQ(mismatch(shown_box(x, b.box, up), up), "");
    // Pressed on the button (its centre: 16 + 13 pixels above the bottom), released off it.
    x.drag(b.box, up.width / 2, up.height - 29, 5, 5);
    x.sync();
    EXPECT_NE(x.find_window("tplot"), 0u) << "a release off the button dismissed the box";
    EXPECT_EQ(mismatch(shown_box(x, b.box, up), up), "") << "the button stayed pressed";
    x.click(b.box, up.width / 2, up.height - 29);
    EXPECT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; }));
}

// Another program destroys the box: it is gone, and tplot goes on without a word of its own.
TEST(Dialog, DestroyedByAnotherProgramItIsGoneAndTheProgramGoesOn) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    XServer x;
    Boxed b(x);
    ASSERT_NE(b.box, 0u);
    x.destroy(b.box);
    EXPECT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; }));
    b.app.resize(862, 720);
    EXPECT_EQ(mismatch(b.app.click(), predicted({click_step})), "");
    EXPECT_EQ(b.app.output(), "tplot: Out of memory.\n");
}

// Xvfb always keeps its built-in "fixed" font, whatever its font path: that the box needs
// none shows in the fonts tplot holds while it shows (the box of old opened "fixed").
TEST(Dialog, NeedsNoFontOfTheServers) {
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    PrivateDir const fonts("no-fonts");
    std::string const& empty = fonts.path();
    std::ofstream(empty + "/fonts.dir") << "0\n";
    XServer x("2400x1800x24", {"-fp", empty});
    Boxed b(x);
    ASSERT_NE(b.box, 0u);
    Image const expected = predicted_box("Out of memory.", "1");
    EXPECT_EQ(mismatch(shown_box(x, b.box, expected), expected), "");
    EXPECT_EQ(x.fonts_held(b.box), 0);
    x.press_key(b.box, "Escape");
    EXPECT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; }));
    EXPECT_EQ(b.app.output(), "tplot: Out of memory.\n");
}
