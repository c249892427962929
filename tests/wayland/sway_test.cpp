// tplot on sway headless at output scales 2, 1.5 and 1.25: the window's size, its pixels in
// the output's device pixels against the headless prediction for the device size it got, and
// a move between outputs of different scales. sway 1.7 (Debian 12's) offers wp_viewporter and
// zxdg_output_manager_v1 but not wp_fractional_scale_v1, so at 1.5 it tells clients the
// integer scale 2, and tplot takes the true one from the output's logical size. sway 1.10
// (Debian 13's) offers the fractional scale, which tplot draws at.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/wayland/sway.h"

using namespace e2e;

namespace {

// Large enough for the designed window at scale 2 and a resize beyond it.
constexpr int output_width = 2400;
constexpr int output_height = 2000;

std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

// The window has the designed logical size, 862 x 720, whatever its scale.
void expect_designed_size(SwayTplot& app) {
    auto const w = app.window();
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->width, 862);
    EXPECT_EQ(w->height, 720);
}

constexpr const char* fractional_scale = "wp_fractional_scale_manager_v1";

// A user's step on sway: a click, a resize to a logical size, a move of the window to an
// output, or a new scale for the output it is on.
struct Act {
    enum Kind { Click, Resize, Move, Rescale } kind = Click;
    int width = 0;  // Resize's, in logical pixels
    int height = 0;
    const char* name = "";  // Move's output; Rescale's scale, as sway reads it ("1.5")
};
Act click() {
    return {Act::Click};
}
Act resize(int width, int height) {
    return {Act::Resize, width, height};
}
Act move(const char* output) {
    return {Act::Move, 0, 0, output};
}
Act rescale(const char* scale) {
    return {Act::Rescale, 0, 0, scale};
}

// Plays `acts` on `app`, whose window is at first on an output of scale 1, and after each
// compares its picture with the one the same clicks and resizes give had they all happened at
// the scale the window is at then.
void play(Sway& sway, SwayTplot& app, const std::vector<Act>& acts) {
    std::vector<Step> logical;  // the clicks and resizes so far, in logical pixels
    long scale = 120;           // in 120ths
    auto const at = [&](long s) {
        // A logical length in device pixels, a half away from zero.
        auto const device = [s](int length) { return static_cast<int>((s * length * 2 + 120) / 240); };
        std::vector<Step> steps;
        if (s != 120)
            steps.emplace_back(device(862), device(720));
        for (Step const& step : logical)
            steps.push_back(step == click_step ? click_step : Step{device(step.first), device(step.second)});
        return predicted(steps);
    };
    for (std::size_t i = 0; i < acts.size(); ++i) {
        Act const& a = acts[i];
        SCOPED_TRACE("after step " + std::to_string(i + 1));
        switch (a.kind) {
        case Act::Click:
            app.click(10, 10);
            logical.push_back(click_step);
            break;
        case Act::Resize:
            ASSERT_TRUE(app.resize(a.width, a.height));
            logical.emplace_back(a.width, a.height);
            break;
        case Act::Move:
            ASSERT_TRUE(app.move_to(a.name));
            for (auto const& o : sway.outputs())
                if (o.name == a.name)
                    scale = std::lround(o.scale * 120);
            break;
        case Act::Rescale: {
            auto const w = app.window();
            ASSERT_TRUE(w.has_value());
            ASSERT_TRUE(sway.command("output " + w->output + " scale " + a.name));
            scale = std::lround(std::stod(a.name) * 120);
            break;
        }
        }
        Image const expected = at(scale);
        EXPECT_EQ(mismatch(app.await_picture(expected), expected), "") << app.output();
    }
}

}  // namespace

TEST(Sway, AtScale2TheWindowHasTheDesignedSizeInDevicePixelsAndClicksDrawThere) {
    Sway sway({"2"}, output_width, output_height);
    SwayTplot app(sway);
    expect_designed_size(app);
    Image const face = app.capture();
    ASSERT_EQ(face.width, 1724);
    ASSERT_EQ(face.height, 1440);
    EXPECT_EQ(colours(face), std::set<Rgb>{btnface});

    // A click on the last device pixel still counts.
    app.click(1723, 1439);
    Image const expected = predicted({{1724, 1440}, click_step});
    EXPECT_EQ(mismatch(app.await_picture(expected), expected), "") << app.output();

    // Larger after the first click: the bitmap keeps its 1724 x 1440.
    ASSERT_TRUE(app.resize(1000, 850));
    app.click(10, 10);
    Image const larger = predicted({{1724, 1440}, click_step, {2000, 1700}, click_step});
    EXPECT_EQ(mismatch(app.await_picture(larger), larger), "") << app.output();
    EXPECT_EQ(app.output(), "");
}

TEST(Sway, WithTplotScale1AtScale2ItDrawsTodaysPicture) {
    // sway magnifies a scale-1 buffer with a bilinear filter, so the buffer itself is read
    // once the output is at scale 1.
    Sway sway({"2"}, output_width, output_height);
    SwayTplot app(sway, {"TPLOT_SCALE=1"});
    expect_designed_size(app);
    EXPECT_EQ(app.capture().width, 1724);
    app.click(1723, 1439);
    ASSERT_TRUE(sway.command(std::string("output ") + Sway::first_output + " scale 1"));
    Image const expected = predicted({click_step});
    EXPECT_EQ(mismatch(app.await_picture(expected), expected), "") << app.output();
}

TEST(Sway, AtAFractionalScaleWithoutTheFractionalProtocolItDrawsAtTheOutputsTrueScaleOnePixelForEachOfTheOutputs) {
    // sway tells the client the integer scale 2 and would shrink a buffer drawn at 2,
    // dropping every fourth row and column at 1.5; the output's logical size against its
    // mode gives the true scale, and a buffer at it through the viewport lands 1:1. Each
    // output's logical size is whole (at 2000 device pixels high and 1.5, sway would lay out
    // 1333 logical rows and stretch the picture by a quarter pixel over its height).
    struct Case {
        const char* scale;
        int mode_width, mode_height;
        int width, height;  // the designed window's device size there
    };
    for (Case const c : {Case{"1.5", 2400, 1800, 1293, 1080}, Case{"1.25", 2400, 2000, 1078, 900}}) {
        SCOPED_TRACE(c.scale);
        Sway sway({c.scale}, c.mode_width, c.mode_height);
        if (sway.offers(fractional_scale))
            GTEST_SKIP() << "this sway offers the fractional scale: the next test is its case";
        SwayTplot app(sway);
        expect_designed_size(app);
        Image const face = app.capture();
        EXPECT_EQ(face.width, c.width);
        EXPECT_EQ(face.height, c.height);
        EXPECT_EQ(colours(face), std::set<Rgb>{btnface});
        // Near the far corner: at 1.25 the last device column and row lie half outside the
        // window's 862 x 720 logical pixels, so the compositor may give their clicks to no one.
        app.click(c.width - 2, c.height - 2);
        Image const expected = predicted({{c.width, c.height}, click_step});
        EXPECT_EQ(mismatch(app.await_picture(expected), expected), "") << app.output();
        EXPECT_EQ(app.output(), "");
    }
}

TEST(Sway, AtScale15WithTheFractionalScaleItDrawsABufferOf15TimesItsSizeShownAtItsLogicalSize) {
    // tplot draws the buffer at 1.5 times the logical size and shows it through the viewport
    // at that size, so each of its pixels is meant to be one of the output's. sway 1.10 samples
    // it with a filter even so (seen: 1 to 66 of 255 from a neighbour on about 3,700 of the
    // click's pixels), so what is checked here is what tplot gives: the buffer, its viewport,
    // and a capture of the output's size.
    Sway sway({"1.5"}, output_width, output_height);
    if (!sway.offers(fractional_scale))
        GTEST_SKIP() << "this sway offers no fractional scale: the test before is its case";
    SwayTplot app(sway, {"WAYLAND_DEBUG=1"});
    expect_designed_size(app);
    app.click(1292, 1079);
    Image const expected = predicted({{1293, 1080}, click_step});
    Image const shown = app.capture();
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    std::string const log = app.output();
    EXPECT_NE(log.find("preferred_scale(180)"), std::string::npos) << "no fractional scale of 1.5 received";
    EXPECT_NE(log.find(", 1293, 1080, 5172, "), std::string::npos) << "no buffer of 1293 x 1080";
    EXPECT_NE(log.find(".set_destination(862, 720)"), std::string::npos) << "no viewport at the logical size";
}

TEST(Sway, MovedToAnOutputOfAnotherScaleTheWindowTakesItsDeviceSize) {
    Sway sway({"1", "2"}, output_width, output_height);
    SwayTplot app(sway);
    // Opened on the scale-1 output: 862 x 720 device pixels.
    Image const opened = predicted({});
    ASSERT_EQ(mismatch(app.await_picture(opened), opened), "");
    // Moved before the first click: the bitmap the click makes has the new device size.
    ASSERT_TRUE(app.move_to(Sway::second_output));
    Image const face = predicted({{1724, 1440}});
    EXPECT_EQ(mismatch(app.await_picture(face), face), "");
    app.click(100, 100);
    Image const drawn = predicted({{1724, 1440}, click_step});
    EXPECT_EQ(mismatch(app.await_picture(drawn), drawn), "") << app.output();
    // Back on the scale-1 output: 862 x 720 device pixels, and at once, with no click, the
    // picture the same click gives at scale 1: a change of scale is not a resize.
    ASSERT_TRUE(app.move_to(Sway::first_output));
    Image const back = predicted({click_step});
    EXPECT_EQ(mismatch(app.await_picture(back), back), "") << app.output();
}

// Clicked on one output, moved to one of another scale and back, clicking between: each
// picture is the one the same clicks and resizes give at the scale the window is at, not the
// old picture's device pixels cut off or magnified.
TEST(Sway, MovedBetweenOutputsOfScales1And2ItShowsWhatItsClicksAndResizesGiveAtTheNewScale) {
    struct Case {
        const char* what;
        std::vector<Act> acts;
    };
    const char* const first = Sway::first_output;
    const char* const second = Sway::second_output;
    Case const cases[] = {
        {"clicked at 1, moved to 2 and back", {click(), move(second), click(), move(first), click()}},
        {"clicked at 2, moved to 1 and back", {move(second), click(), move(first), click(), move(second)}},
        {"resized at 1 after the first click, then moved to 2 and back",
         {click(), resize(1000, 850), click(), move(second), click(), move(first)}},
        {"resized at 2 after the first click, then moved to 1 and back",
         {move(second), click(), resize(1000, 850), click(), move(first), click(), move(second)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Sway sway({"1", "2"}, output_width, output_height);
        SwayTplot app(sway);
        play(sway, app, c.acts);
        EXPECT_EQ(app.output(), "");
    }
}

// Without the fractional protocol the output's scale reaches the window through wl_output's
// scale and its logical size alone: a change of it while the window shows redraws the
// picture at the new scale, 1.5 too. The output's logical size is whole at each scale (at
// 2000 device pixels high and 1.5, sway would stretch the picture by a quarter pixel).
TEST(Sway, AChangeOfItsOutputsScaleWhileTheWindowShowsRedrawsThePictureAtTheNewScale) {
    struct Case {
        const char* what;
        std::vector<Act> acts;
        bool fractional;  // through a fractional scale, which sway 1.10 blends
    };
    Case const cases[] = {
        {"clicked at 1, then 2 and back", {click(), rescale("2"), click(), rescale("1"), click()}, false},
        {"resized after the first click, then 2 and back",
         {click(), resize(1000, 850), click(), rescale("2"), rescale("1")},
         false},
        {"clicked at 1, then 1.5, then 2 and back",
         {click(), rescale("1.5"), click(), rescale("2"), rescale("1")},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Sway sway({"1"}, 2400, 1800);
        if (c.fractional && sway.offers(fractional_scale))
            continue;
        SwayTplot app(sway);
        play(sway, app, c.acts);
        EXPECT_EQ(app.output(), "");
    }
}

// An output narrower than the design at scale 2: 1600 device pixels are 800 logical ones, where
// the design needs 862. Neither sway 1.7 nor 1.10 sends configure_bounds, and both size a
// floating window to its output themselves, so this is sway's fitting as much as ours: the
// window takes the output's logical width, lies whole on it, and its click is exact for the
// size it got. (Not lower than the design too: sway draws the parked pointer on the output's
// last pixel, which the window would then cover.)
TEST(Sway, OnAnOutputNarrowerThanTheDesignTheWindowTakesTheOutputsWidthAndItsClickIsExact) {
    Sway sway({"2"}, 1600, 2000);
    SwayTplot app(sway);
    auto const w = app.window();
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->width, 800);
    EXPECT_EQ(w->height, 720);
    EXPECT_TRUE(w->x >= 0 && w->y >= 0 && w->x + w->width <= 800 && w->y + w->height <= 1000);
    app.click(1599, 1439);
    Image const expected = predicted({{1600, 1440}, click_step});
    EXPECT_EQ(mismatch(app.await_picture(expected), expected), "") << app.output();
    EXPECT_EQ(app.output(), "");
}
