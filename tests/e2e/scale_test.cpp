// The real tplot on an X server whose desktop set a scale (Xft.dpi in the resource database,
// as xrdb leaves it), and with TPLOT_SCALE: the window opens at the designed size and place
// times the scale, and the plot is drawn in device pixels for the size it got.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

struct Case {
    const char* name;
    const char* resources;  // merged before the start; "" for none
    const char* scale;      // TPLOT_SCALE; null for unset
    XServer::Geometry window;
    const char* output;  // what tplot says on stderr

    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

const char* const refused = "tplot: TPLOT_SCALE is \"9\"; it can be a number from 0.5 to 8; the screen's scale holds\n";

// The designed client area 862 x 720 at (192, 107), each rounded to the nearest pixel.
Case const cases[] = {
    {"Dpi144", "Xft.dpi: 144", nullptr, {288, 161, 1293, 1080, true}, ""},
    {"Dpi192", "Xft.dpi: 192", nullptr, {384, 214, 1724, 1440, true}, ""},
    {"Dpi120", "Xft.dpi: 120", nullptr, {240, 134, 1078, 900, true}, ""},
    {"NoDpi", "", nullptr, {192, 107, 862, 720, true}, ""},
    {"Dpi96", "Xft.dpi: 96", nullptr, {192, 107, 862, 720, true}, ""},
    {"Dpi192ForcedTo1", "Xft.dpi: 192", "1", {192, 107, 862, 720, true}, ""},
    {"NoDpiForcedTo2", "", "2", {384, 214, 1724, 1440, true}, ""},
    {"Dpi144ForcedTo125", "Xft.dpi: 144", "1.25", {240, 134, 1078, 900, true}, ""},
    {"Dpi144Refused9", "Xft.dpi: 144", "9", {288, 161, 1293, 1080, true}, refused},
    // A value that would retitle the terminal and break the line is shown escaped, in one line.
    {"Dpi144RefusedEscapes",
     "Xft.dpi: 144",
     "\x1b]0;x\x07\n9",
     {288, 161, 1293, 1080, true},
     "tplot: TPLOT_SCALE is \"\\x1B]0;x\\x07\\x0A9\"; it can be a number from 0.5 to 8; the screen's scale holds\n"},
};

class Scaled : public ::testing::TestWithParam<Case> {};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(X11, Scaled, ::testing::ValuesIn(cases), case_name);

TEST_P(Scaled, OpensAtTheScaledSizeAndDrawsInDevicePixelsForIt) {
    Case const& c = GetParam();
    XServer x;
    if (*c.resources != 0)
        x.merge_resources(c.resources);
    std::vector<std::string> env;
    if (c.scale != nullptr)
        env.push_back(std::string("TPLOT_SCALE=") + c.scale);
    Tplot app(x, Streams::Captured, "", "", env);
    ASSERT_EQ(x.geometry(app.window()), c.window);
    int const w = c.window.width;
    int const h = c.window.height;

    Image const face = app.capture();
    EXPECT_EQ((std::set<Rgb>{face.pixels.begin(), face.pixels.end()}), std::set<Rgb>{btnface});

    // The last device pixel is on the image too.
    Image const drawn = app.click(w - 1, h - 1);
    EXPECT_EQ(mismatch(drawn, predicted({{w, h}, click_step})), "");
    if (char const* path = std::getenv("TPLOT_SCREENSHOT"))
        drawn.save_ppm(path);

    // Larger after the first click: drawn at the new scale, cut off at the bitmap's size.
    app.resize(w + 100, h + 80);
    Image const larger = app.click(10, 10);
    EXPECT_EQ(mismatch(larger, predicted({{w, h}, click_step, {w + 100, h + 80}, click_step})), "");
    EXPECT_EQ(app.output(), c.output);
}

namespace {
// Resource lines of exactly `bytes` bytes as xrdb writes them ("name:\tvalue\n"), named to
// sort before Xft.dpi, which xrdb then writes last.
std::string padding(std::size_t bytes) {
    std::string out;
    for (int i = 0; bytes > 0; ++i) {
        std::string name = std::to_string(1000000 + i);
        name = "Apad" + name.substr(1) + ":\t";
        // Lines of 53 bytes, the last one longer to end exactly there.
        constexpr std::size_t most = 53;
        std::size_t const line = bytes < 2 * most ? bytes : most;
        out += name + std::string(line - name.size() - 1, 'v') + "\n";
        bytes -= line;
    }
    return out;
}
}  // namespace

// A desktop's database longer than the first reply is read whole: the value is neither lost
// nor cut where the reply ends (1536, 16 times 96 and so refused, would read as 153).
TEST(ScaledX11, AResourceDatabaseOverAMebibyteIsReadWhole) {
    constexpr std::size_t mebibyte = 1u << 20;
    struct Case {
        const char* what;
        std::string resources;
        XServer::Geometry window;
    };
    Case const cases[] = {
        {"Xft.dpi past the first mebibyte", padding(mebibyte + 4096) + "Xft.dpi:\t192", {384, 214, 1724, 1440, true}},
        {"its value across the mebibyte's end",
         padding(mebibyte - 3 - std::strlen("Xft.dpi:\t")) + "Xft.dpi:\t1536",
         {192, 107, 862, 720, true}},
    };
    for (auto const& c : cases) {
        XServer x;
        x.merge_resources(c.resources);
        Tplot app(x);
        EXPECT_EQ(x.geometry(app.window()), c.window) << c.what;
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

// Xft.dpi lives on the first screen's root, as xrdb leaves it: a window opened on the second
// screen is scaled by it too.
TEST(ScaledX11, AWindowOnTheSecondScreenTakesTheFirstScreensXftDpi) {
    XServer x("1024x768x24", {"-screen", "1", "2400x1800x24"});
    x.merge_resources("Xft.dpi: 192");
    Tplot app(x, Streams::Captured, x.display() + ".1");
    EXPECT_EQ(x.geometry(app.window()), (XServer::Geometry{384, 214, 1724, 1440, true}));
    EXPECT_EQ(app.output(), "");
}

// A scaled window larger than the screen's work area opens at the largest size that fits,
// wholly inside it, and its click is drawn for that size. The work area is the screen where
// no window manager says otherwise, else _NET_WORKAREA, as one with a panel sets it.
TEST(ScaledX11, AWindowLargerThanTheWorkAreaOpensAtTheLargestSizeInsideIt) {
    struct Area {
        int x, y, width, height;
    };
    struct Case {
        const char* what;
        const char* screen;
        const char* resources;
        std::optional<Area> work_area;
        XServer::Geometry window;
    };
    Case const cases[] = {
        // 1293 x 1080 at (288, 161) wanted: as tall as the screen, moved up.
        {"150 % on 1920 x 1080", "1920x1080x24", "Xft.dpi: 144", std::nullopt, {288, 0, 1293, 1080, true}},
        {"150 % on 1920 x 1080 above a panel of 40",
         "1920x1080x24",
         "Xft.dpi: 144",
         Area{0, 0, 1920, 1040},
         {288, 0, 1293, 1040, true}},
        // 2586 x 2160 at (576, 321) wanted: the whole screen, or all the work area.
        {"300 % on 800 x 600", "800x600x24", "Xft.dpi: 288", std::nullopt, {0, 0, 800, 600, true}},
        {"300 % on 800 x 600 below a panel of 30",
         "800x600x24",
         "Xft.dpi: 288",
         Area{0, 30, 800, 570},
         {0, 30, 800, 570, true}},
        {"300 % on 800 x 600 beside a panel of 64 on the left",
         "800x600x24",
         "Xft.dpi: 288",
         Area{64, 0, 736, 600},
         {64, 0, 736, 600, true}},
        // What fits stays as designed, panel or not.
        {"100 % on 1920 x 1080 above a panel", "1920x1080x24", "", Area{0, 0, 1920, 1040}, {192, 107, 862, 720, true}},
    };
    for (auto const& c : cases) {
        XServer x(c.screen);
        if (*c.resources != 0)
            x.merge_resources(c.resources);
        if (c.work_area)
            x.set_work_area(c.work_area->x, c.work_area->y, c.work_area->width, c.work_area->height);
        Tplot app(x);
        XServer::Geometry const g = x.geometry(app.window());
        EXPECT_EQ(g, c.window) << c.what;
        int const w = g.width;
        int const h = g.height;
        Image const drawn = app.click(w - 1, h - 1);
        EXPECT_EQ(mismatch(drawn, predicted({{w, h}, click_step})), "") << c.what;
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

// A desktop that changes its scale rewrites Xft.dpi (as xrdb does here) while the window shows:
// the window keeps its size in design pixels and, with no click, shows what the same clicks and
// resizes give at the new scale; a later click draws as it would there. TPLOT_SCALE holds over
// it, and then nothing changes.
TEST(ScaledX11, ANewXftDpiWhileTheWindowShowsRedrawsItsPictureAtTheNewScale) {
    struct Change {
        const char* dpi;
        int width;  // the client area after it
        int height;
        std::vector<Step> expected;  // what it shows then, as the same steps give at that scale
    };
    struct Case {
        const char* what;
        const char* scale;         // TPLOT_SCALE; null for unset
        std::vector<Step> before;  // at Xft.dpi 96
        std::vector<Change> changes;
    };
    Case const cases[] = {
        {"clicked at 96, then 192 and 144",
         nullptr,
         {click_step},
         {{"192", 1724, 1440, {{1724, 1440}, click_step}}, {"144", 1293, 1080, {{1293, 1080}, click_step}}}},
        {"resized and clicked twice at 96, then 144",
         nullptr,
         {click_step, {500, 400}, click_step},
         {{"144", 750, 600, {{1293, 1080}, click_step, {750, 600}, click_step}}}},
        {"TPLOT_SCALE=1: a new Xft.dpi changes nothing", "1", {click_step}, {{"192", 862, 720, {click_step}}}},
    };
    for (Case const& c : cases) {
        XServer x;
        x.merge_resources("Xft.dpi: 96");
        std::vector<std::string> env;
        if (c.scale != nullptr)
            env.push_back(std::string("TPLOT_SCALE=") + c.scale);
        Tplot app(x, Streams::Captured, "", "", env);
        for (Step const& s : c.before) {
            if (s == click_step)
                app.click(0, 0);
            else
                app.resize(s.first, s.second);
        }
        for (Change const& change : c.changes) {
            auto const rewrite = [&] { x.merge_resources(std::string("Xft.dpi: ") + change.dpi); };
            Image const expected = predicted(change.expected);
            if (c.scale != nullptr) {
                // Nothing to wait for: the click after it draws at the size the window kept.
                rewrite();
                x.sync();
                EXPECT_EQ(mismatch(app.click(0, 0, false), expected), "") << c.what;
            } else {
                EXPECT_EQ(mismatch(app.after_repaint(rewrite, change.width, change.height), expected), "")
                    << c.what << ", Xft.dpi " << change.dpi;
                // A later click at the same size draws the same picture again.
                EXPECT_EQ(mismatch(app.click(0, 0, false), expected), "") << c.what << ", clicked";
            }
            EXPECT_EQ(x.geometry(app.window()).width, change.width) << c.what;
            EXPECT_EQ(x.geometry(app.window()).height, change.height) << c.what;
        }
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

namespace {

struct Rect {
    int x, y, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
        return out << r.width << " x " << r.height << " at (" << r.x << ", " << r.y << ")";
    }
};

Rect work_area_of(XServer& x) {
    std::vector<std::uint32_t> const a = x.work_area();
    if (a.size() != 4)
        return {};
    return {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
}

// Whether `outer` lies wholly inside `area`.
bool inside(const XServer::Geometry& outer, const Rect& area) {
    return outer.x >= area.x && outer.y >= area.y && outer.x + outer.width <= area.x + area.width &&
           outer.y + outer.height <= area.y + area.height;
}

// The client area a window of `wanted` pixels along one axis gets beside a frame of `frame`
// pixels in an area of `room`: all of it where it fits, else the most that fits.
int fitted_length(int wanted, int frame, int room) {
    return std::min(wanted, room - frame);
}

}  // namespace

// Under a window manager that frames windows and keeps a panel's strut from them (openbox, with
// a dock of the test's own): the window opens with its frame wholly inside the work area openbox
// sets, as large as fits there, and its click is drawn for the size it got.
TEST(ScaledX11, UnderAFramingWindowManagerTheWindowWithItsFrameFitsTheWorkArea) {
    struct Dock {
        Rect at;
        std::array<long, 4> strut;  // left, right, top, bottom
    };
    struct Case {
        const char* what;
        const char* screen;
        const char* resources;
        std::optional<Dock> dock;
        Rect area;  // what openbox leaves windows
        int width;  // the designed client area at the scale
        int height;
        int left;  // ...and where it is placed
        int top;
    };
    Case const cases[] = {
        {"150 % on 1920 x 1080",
         "1920x1080x24",
         "Xft.dpi: 144",
         std::nullopt,
         {0, 0, 1920, 1080},
         1293,
         1080,
         288,
         161},
        {"150 % on 1920 x 1080 above a panel of 40",
         "1920x1080x24",
         "Xft.dpi: 144",
         Dock{{0, 1040, 1920, 40}, {0, 0, 0, 40}},
         {0, 0, 1920, 1040},
         1293,
         1080,
         288,
         161},
        {"300 % on 800 x 600", "800x600x24", "Xft.dpi: 288", std::nullopt, {0, 0, 800, 600}, 2586, 2160, 576, 321},
        {"300 % on 800 x 600 below a panel of 30",
         "800x600x24",
         "Xft.dpi: 288",
         Dock{{0, 0, 800, 30}, {0, 0, 30, 0}},
         {0, 30, 800, 570},
         2586,
         2160,
         576,
         321},
        // What fits stays as designed, where it was placed.
        {"100 % on 1920 x 1080 above a panel",
         "1920x1080x24",
         "",
         Dock{{0, 1040, 1920, 40}, {0, 0, 0, 40}},
         {0, 0, 1920, 1040},
         862,
         720,
         192,
         107},
    };
    for (auto const& c : cases) {
        XServer x(c.screen);
        if (*c.resources != 0)
            x.merge_resources(c.resources);
        WindowManager const openbox(x);
        if (c.dock) {
            x.dock(c.dock->at.x, c.dock->at.y, c.dock->at.width, c.dock->at.height, c.dock->strut);
            ASSERT_TRUE(wait_until([&] { return work_area_of(x) == c.area; })) << c.what << ": " << work_area_of(x);
        }
        ASSERT_EQ(work_area_of(x), c.area) << c.what;
        Tplot app(x);
        XServer::Geometry const client = x.geometry(app.window());
        XServer::Geometry const outer = x.framed(app.window());
        // A frame it is, around the client area.
        ASSERT_GT(outer.width, client.width) << c.what;
        ASSERT_GT(outer.height, client.height) << c.what;
        EXPECT_TRUE(inside(outer, c.area)) << c.what << ": the frame " << outer;
        EXPECT_EQ(client.width, fitted_length(c.width, outer.width - client.width, c.area.width)) << c.what;
        EXPECT_EQ(client.height, fitted_length(c.height, outer.height - client.height, c.area.height)) << c.what;
        // Where it fits as designed, it stays where it was placed.
        if (client.width == c.width) {
            EXPECT_EQ(client.x, c.left) << c.what;
        }
        if (client.height == c.height) {
            EXPECT_EQ(client.y, c.top) << c.what;
        }
        int const w = client.width;
        int const h = client.height;
        Image const drawn = app.click(w - 1, h - 1);
        EXPECT_EQ(mismatch(drawn, predicted({{w, h}, click_step})), "") << c.what;
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

// A window manager that says it tells its frame's size before mapping, and never does (stopped,
// or gone and its _NET_SUPPORTED left behind): the window still opens, fitted as if nothing
// framed it, and its click is drawn for that size.
TEST(ScaledX11, AWindowManagerThatNeverTellsItsFrameLeavesTheWindowFittedWithoutOne) {
    XServer x("1920x1080x24");
    x.merge_resources("Xft.dpi: 144");
    x.set_supported({"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"});
    x.set_work_area(0, 0, 1920, 1040);
    Tplot app(x);
    XServer::Geometry const g = x.geometry(app.window());
    EXPECT_EQ(g, (XServer::Geometry{288, 0, 1293, 1040, true}));
    Image const drawn = app.click(g.width - 1, g.height - 1);
    EXPECT_EQ(mismatch(drawn, predicted({{g.width, g.height}, click_step})), "");
    EXPECT_EQ(app.output(), "");
}

// Two monitors on one screen (RandR 1.5's, as xrandr --setmonitor makes them): the window is
// fitted to the one it opens on, the primary where there is one, else the one holding the
// corner it is placed at; cut to the work area there.
TEST(ScaledX11, WithTwoMonitorsTheWindowFitsTheOneItOpensOn) {
    struct Case {
        const char* what;
        bool right_primary;             // else neither is
        std::optional<Rect> work_area;  // _NET_WORKAREA, where set
        XServer::Geometry window;
    };
    // 1293 x 1080 at (288, 161) wanted: on the left monitor, 800 x 600 at (0, 0); on the right,
    // 1920 x 1080 at (800, 0).
    Case const cases[] = {
        {"no primary: the monitor holding its corner", false, std::nullopt, {0, 0, 800, 600, true}},
        {"the right one primary", true, std::nullopt, {800, 0, 1293, 1080, true}},
        {"the right one primary, above a panel", true, Rect{0, 0, 2720, 1040}, {800, 0, 1293, 1040, true}},
    };
    for (auto const& c : cases) {
        XServer x("2720x1080x24");
        x.merge_resources("Xft.dpi: 144");
        // The left one takes the screen's output, so no monitor of the whole screen is left.
        x.xrandr({"--setmonitor", "LEFT", "800/200x600/150+0+0", "screen"});
        x.xrandr({"--setmonitor", c.right_primary ? "*RIGHT" : "RIGHT", "1920/480x1080/270+800+0", "none"});
        if (c.work_area)
            x.set_work_area(c.work_area->x, c.work_area->y, c.work_area->width, c.work_area->height);
        Tplot app(x);
        XServer::Geometry const g = x.geometry(app.window());
        EXPECT_EQ(g, c.window) << c.what;
        Image const drawn = app.click(g.width - 1, g.height - 1);
        EXPECT_EQ(mismatch(drawn, predicted({{g.width, g.height}, click_step})), "") << c.what;
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

// A new Xft.dpi whose size kept in design pixels no longer fits the work area: the window is
// fitted again as one that opens, frame and all, and shows the picture redrawn at the new scale
// cut to the size it got; a later click draws for that size.
TEST(ScaledX11, ASizeKeptAcrossANewXftDpiIsFittedToTheWorkAreaAgain) {
    struct Case {
        const char* what;
        const char* screen;
        Rect area;
        bool openbox;
        const char* dpi;  // the new one, after 96
        int times;        // ...as a multiple of 96, halves
    };
    Case const cases[] = {
        {"800 x 600, 96 then 288", "800x600x24", {0, 0, 800, 600}, false, "288", 6},
        {"800 x 600 under openbox, 96 then 288", "800x600x24", {0, 0, 800, 600}, true, "288", 6},
        {"1920 x 1080 under openbox, 96 then 144", "1920x1080x24", {0, 0, 1920, 1080}, true, "144", 3},
    };
    for (auto const& c : cases) {
        XServer x(c.screen);
        x.merge_resources("Xft.dpi: 96");
        std::optional<WindowManager> openbox;
        if (c.openbox)
            openbox.emplace(x);
        Tplot app(x);
        XServer::Geometry const before = x.geometry(app.window());
        XServer::Geometry const outer_before = x.framed(app.window());
        int const frame_width = outer_before.width - before.width;
        int const frame_height = outer_before.height - before.height;
        app.click(0, 0);
        // The size kept, at the new scale, and what of it fits.
        int const kept_width = before.width * c.times / 2;
        int const kept_height = before.height * c.times / 2;
        int const w = fitted_length(kept_width, frame_width, c.area.width);
        int const h = fitted_length(kept_height, frame_height, c.area.height);
        ASSERT_TRUE(w < kept_width || h < kept_height) << c.what << ": a case that fits tests nothing here";
        std::vector<Step> steps{{kept_width, kept_height}, click_step, {w, h}};
        Image const shown = app.after_repaint([&] { x.merge_resources(std::string("Xft.dpi: ") + c.dpi); }, w, h);
        EXPECT_EQ(mismatch(shown, predicted(steps)), "") << c.what;
        XServer::Geometry const outer = x.framed(app.window());
        EXPECT_TRUE(inside(outer, c.area)) << c.what << ": the frame " << outer;
        steps.push_back(click_step);
        EXPECT_EQ(mismatch(app.click(w - 1, h - 1, false), predicted(steps)), "") << c.what << ", clicked";
        EXPECT_EQ(app.output(), "") << c.what;
    }
}
