// The real tplot in a real X server, as a user sees it: the window it opens, what a click
// draws, what resizing and covering do; and the shared suite's driver for X11, which also
// sizes it before a click and closes it. Pixels are read back from the server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>

#include "tests/e2e/harness.h"
#include "tests/e2e/x11_driver.h"

using namespace e2e;

namespace {

class Window : public ::testing::Test {
protected:
    XServer x;
    Tplot app{x};
};

// The colours that occur in an image.
std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

}  // namespace

// The shared suite's driver here (tests/e2e/shared_test.cpp): an Xvfb, down to one pixel wide
// or high.
std::vector<Driver> e2e::drivers() {
    return {{"X11",
             [] { return std::make_unique<X11Session>(); },
             {{500, 400}, {1200, 900}, {1, 600}, {4, 500}, {1300, 1}, {900, 3}}}};
}

TEST_F(Window, OpensWithItsTitleAtItsDesignedPlaceAndShowsOnlyButtonFace) {
    auto const [wm_name, net_wm_name] = x.titles(app.window());
    EXPECT_EQ(wm_name, Tplot::title);
    EXPECT_EQ(net_wm_name, Tplot::title);
    EXPECT_EQ(x.geometry(app.window()), (XServer::Geometry{192, 107, 862, 720, true}));
    Image const img = app.capture();
    ASSERT_EQ(img.width, 862);
    EXPECT_EQ(colours(img), std::set<Rgb>{btnface});
    // Its only other window would be a message box: there is none.
    EXPECT_EQ(x.windows().size(), 1u);
}

TEST_F(Window, AClickDrawsThePlotAndASecondClickDrawsTheSamePixels) {
    Image const first = app.click(400, 300);
    ASSERT_EQ(first.width, 862) << "no repaint after the click";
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

    Image const second = app.click(10, 700, false);
    EXPECT_EQ(mismatch(second, first), "");
}

TEST_F(Window, AfterTheFirstClickTheBitmapKeepsItsSize) {
    Image const designed = app.click();
    ASSERT_EQ(designed.width, 862);

    // Enlarged: drawn at the larger scale, cut off at 862 x 720, button face beyond.
    app.resize(1100, 900);
    Image const large = app.click();
    ASSERT_EQ(large.width, 1100);
    for (int y = 0; y < 900; ++y) {
        for (int x = 0; x < 1100; ++x) {
            if (x >= 862 || y >= 720) {
                ASSERT_EQ(large.at(x, y), btnface) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_NE(large.crop(862, 720).first_difference(designed), "") << "not drawn at the new scale";
    EXPECT_EQ(mismatch(large, predicted({click_step, {1100, 900}, click_step})), "");

    // Shrunk, clicked, restored: the larger drawing reappears outside the small plot,
    // apart from the dot pairs the small plot puts to the right of its own width.
    app.resize(400, 300);
    Image const small = app.click();
    ASSERT_EQ(small.width, 400);
    Image const restored = app.resize(862, 720);
    ASSERT_EQ(restored.width, 862);
    int changed_outside = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 862; ++x)
            if (x >= 400 || y >= 300)
                changed_outside += restored.at(x, y) != large.at(x, y) ? 1 : 0;
    EXPECT_LT(changed_outside, 22 * 2 * 25);
    EXPECT_EQ(mismatch(restored.crop(400, 300), small), "");
    EXPECT_EQ(mismatch(restored, predicted({click_step, {1100, 900}, click_step, {400, 300}, click_step, {862, 720}})),
              "");
}

TEST_F(Window, CoveredOrUnmappedItShowsTheLastPictureAgainWithoutRedrawing) {
    Image const drawn = app.click();
    ASSERT_EQ(drawn.width, 862);
    // Smaller than at the click, shrunk without an expose event: what shows is the old
    // plot cut off, where a redraw would draw at the smaller scale.
    x.keep_contents_on_resize(app.window());
    Image const shown = app.resize(600, 500);
    ASSERT_EQ(shown.width, 600);
    ASSERT_EQ(shown, drawn.crop(600, 500));
    auto const unchanged = [&] { return app.capture() == shown; };

    WindowId const cover = x.cover(300, 200, 400, 300);
    EXPECT_EQ(x.capture_screen(192 + 400, 107 + 300, 1, 1).pixels, std::vector<Rgb>{0x00FF00}) << "no cover";
    x.uncover(cover);
    EXPECT_TRUE(wait_until(unchanged)) << mismatch(app.capture(), shown);

    x.unmap(app.window());
    EXPECT_FALSE(x.geometry(app.window()).viewable);
    x.map(app.window());
    EXPECT_TRUE(wait_until(unchanged)) << mismatch(app.capture(), shown);
}
