// tplot.exe under Wine, end to end: the window Wine makes of it in an Xvfb of the test's own,
// clicks through XTest, pixels read back, against what the same program computes headless.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "app/icon.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/x11_driver.h"

using namespace e2e;

namespace {

// Wine's X window is the client area alone, placed where the frame leaves it for the
// designed outer bounds at (192, 107).
constexpr int client_x = 196;
constexpr int client_y = 130;

// Runs a command of Wine's to its end; true when it exited with 0.
bool run_wine(const std::vector<std::string>& argv) {
    Process p(argv, inherited_environment({"DISPLAY"}), "/dev/null");
    auto const status = p.wait_exit(60s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// Wine's desktop process stays on the display of the program that started it, and each test
// has a display of its own: so the prefix's server (and with it the desktop) goes after each.
void stop_wineserver() {
    run_wine({"/usr/bin/wineserver", "-k"});
    run_wine({"/usr/bin/wineserver", "-w"});
}

// The prefix's server and its system processes (services, devices) started on `display` by a
// command of their own, its output thrown away: they write on the streams of the process that
// started them, and what they say (a crash report of their own under load, say) is not the
// program's.
void start_wineserver(const std::string& display) {
    std::vector<std::string> env = inherited_environment({"DISPLAY"});
    env.push_back("DISPLAY=" + display);
    for (std::vector<std::string> const& argv :
         {std::vector<std::string>{"/usr/bin/wineserver", "-p"}, {"/usr/bin/wine", "cmd", "/c", "exit"}}) {
        Process p(argv, env, "/dev/null");
        (void)p.wait_exit(60s);
    }
}

// The prefix's button face set to one no default has, so that a program that ignored the
// system's colour would show; and its frame's metrics pinned to those Wine 8 makes a prefix
// with, since later Wines draw a taller caption in the same outer bounds and the client area
// is what the frame leaves.
class SystemColours : public ::testing::Environment {
public:
    void SetUp() override {
        char face[16];
        std::snprintf(face, sizeof face, "%u %u %u", btnface >> 16, (btnface >> 8) & 0xFF, btnface & 0xFF);
        ASSERT_TRUE(run_wine(
            {"/usr/bin/wine", "reg", "add", "HKCU\\Control Panel\\Colors", "/v", "ButtonFace", "/d", face, "/f"}))
            << "wine reg add failed";
        for (auto const& [name, value] : {std::pair{"BorderWidth", "1"},
                                          {"PaddedBorderWidth", "0"},
                                          {"CaptionHeight", "18"},
                                          {"CaptionWidth", "18"},
                                          {"SmCaptionHeight", "15"},
                                          {"SmCaptionWidth", "15"},
                                          {"MenuHeight", "18"},
                                          {"MenuWidth", "18"},
                                          {"ScrollHeight", "17"},
                                          {"ScrollWidth", "17"}})
            ASSERT_TRUE(run_wine({"/usr/bin/wine", "reg", "add", "HKCU\\Control Panel\\Desktop\\WindowMetrics", "/v",
                                  name, "/d", value, "/f"}))
                << "wine reg add " << name << " failed";
        stop_wineserver();
    }
};
testing::Environment* const system_colours = testing::AddGlobalTestEnvironment(new SystemColours);

std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("TPLOT_WINE_EXE") && std::getenv("TPLOT_WINE_LOADER"))
            << "run through tests/windows/run.sh";
        start_wineserver(x.display());
        app = std::make_unique<Tplot>(x);
        // What a window manager would say once the window is mapped.
        x.set_normal_state(app->window());
    }
    void TearDown() override {
        app.reset();
        stop_wineserver();
    }

    XServer x;
    std::unique_ptr<Tplot> app;
};

// The shared suite's Xvfb with tplot.exe under Wine, each window in the state a window manager
// gives it once mapped; the prefix's server goes with the session.
class WineSession final : public X11Session {
public:
    WineSession() : X11Session([](XServer& x, WindowId w) { x.set_normal_state(w); }) {
        if (std::getenv("TPLOT_WINE_EXE") == nullptr || std::getenv("TPLOT_WINE_LOADER") == nullptr)
            throw std::runtime_error("run through tests/windows/run.sh");
    }
    ~WineSession() override { stop_wineserver(); }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
};

}  // namespace

// Down to one pixel, which the system's own minimum would not allow.
std::vector<Driver> e2e::drivers() {
    return {{"Wine",
             [] { return std::make_unique<WineSession>(); },
             {{500, 400}, {1, 600}, {1300, 1}},
             5s,
             false,
             false,
             {}}};
}

// (Its title, size, face, windows and silence are the shared suite's.)
TEST_F(Wine, OpensWithItsClientAreaWhereTheFrameLeavesIt) {
    EXPECT_EQ(x.geometry(app->window()), (XServer::Geometry{client_x, client_y, 862, 720, true}));
}

TEST_F(Wine, TheWindowCarriesTheExesIconAtTheDrawnSize) {
    // Wine hands the window's icons to X: one of them is the 32 x 32 picture, pixel for pixel.
    std::vector<std::uint32_t> const icons = x.net_wm_icon(app->window());
    gfx::ConstPixelView const want = app::icon();
    bool found = false;
    for (std::size_t at = 0; at + 2 <= icons.size() && !found;) {
        std::uint32_t const w = icons[at];
        std::uint32_t const h = icons[at + 1];
        std::size_t const n = std::size_t{w} * h;
        if (w == static_cast<std::uint32_t>(want.width) && h == static_cast<std::uint32_t>(want.height) &&
            at + 2 + n <= icons.size()) {
            int wrong = 0;
            for (int y = 0; y < want.height; ++y)
                for (int px = 0; px < want.width; ++px)
                    wrong += icons[at + 2 + (static_cast<std::size_t>(y) * w) + px] != want.row(y)[px] ? 1 : 0;
            EXPECT_EQ(wrong, 0) << "pixels of the 32 x 32 icon differ";
            found = true;
        }
        at += 2 + n;
    }
    EXPECT_TRUE(found) << "no 32 x 32 icon among " << icons.size() << " values";
}

TEST_F(Wine, APressOnTheImageReleasedOutsideTheWindowIsNoClick) {
    x.drag(app->window(), 100, 100, -40, 100);
    // The release comes before the resize, so once the new size is shown the drag has been
    // handled: had it clicked, the bitmap would be there at 862 x 720, cut off.
    Image const after = app->resize(500, 400);
    ASSERT_EQ(after.width, 500);
    EXPECT_EQ(colours(after), std::set<Rgb>{btnface});
    EXPECT_EQ(app->click(0, 0).first_difference(predicted({{500, 400}, click_step})), "");
}

// (What resizing shows after the first click is the shared suite's.)
// (Covering after a click is the shared suite's.)

// A machine that says it has 1 MiB free: the designed size's bitmap (2.4 MiB) is refused, one
// of 500 x 400 (0.8 MiB) is not.
// What stops wine_tplot.sh from showing the program a /proc/meminfo of the test's own: it needs a
// mount namespace, which a container may not permit. Tried with /bin/true for the program;
// nothing where it works, what unshare or mount said where not.
std::optional<std::string> private_meminfo_refused(const std::string& meminfo) {
    std::vector<std::string> env = inherited_environment({"TPLOT_WINE_LOADER", "TPLOT_WINE_MEMINFO"});
    env.emplace_back("TPLOT_WINE_LOADER=/bin/true");
    env.emplace_back("TPLOT_WINE_MEMINFO=" + meminfo);
    Tplot probe(env);
    auto const status = probe.process().wait_exit(30s);
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        return std::nullopt;
    std::string said = probe.output();
    return said.empty() ? "no reason given" : said;
}

TEST(WineMemory, ABitmapLargerThanTheFreeMemoryIsReportedInABoxAndALaterOneThatFitsDraws) {
    std::string const meminfo = unique_path("wine-meminfo");
    {
        std::ofstream f(meminfo);
        f << "MemTotal:        2048 kB\nMemFree:         1024 kB\nMemAvailable:    1024 kB\n"
             "Buffers:            0 kB\nCached:             0 kB\nSwapTotal:          0 kB\nSwapFree:           0 kB\n";
    }
    if (auto const refused = private_meminfo_refused(meminfo)) {
        std::remove(meminfo.c_str());
        GTEST_SKIP() << "the program cannot be shown a /proc/meminfo of the test's own here "
                        "(unshare -m with a bind mount is not permitted): "
                     << *refused;
    }
    ::setenv("TPLOT_WINE_MEMINFO", meminfo.c_str(), 1);
    XServer x;
    auto app = std::make_unique<Tplot>(x);
    ::unsetenv("TPLOT_WINE_MEMINFO");
    x.set_normal_state(app->window());

    x.click(app->window(), 5, 5);
    WindowId box = 0;
    ASSERT_TRUE(wait_until([&] { return (box = x.find_window("tplot")) != 0; })) << app->output();
    x.set_normal_state(box);
    // Standard error reaches the Unix side with Windows' line ends.
    EXPECT_EQ(app->output(), "tplot: Out of memory.\r\n");
    x.press_key(box, "Return");
    ASSERT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; })) << "the message box stays";

    // The loop went on, and no bitmap was made: a click at a size that fits makes one.
    ASSERT_EQ(app->resize(500, 400).width, 500);
    Image const drawn = app->click(0, 0);
    EXPECT_EQ(drawn.first_difference(predicted({{500, 400}, click_step})), "");
    EXPECT_TRUE(app->process().running());
    app.reset();
    stop_wineserver();
    std::remove(meminfo.c_str());
}

namespace {

// A prefix whose screen is scaled: LogPixels in HKCU\Control Panel\Desktop, which Wine takes
// as the system's DPI and reports for the window. The run's prefix gets the value for the test
// and loses it after, so that the other tests see 96 DPI.
struct DpiCase {
    const char* name;
    int log_pixels;
    const char* scale;  // TPLOT_SCALE; null for unset
    // The designed outer bounds (192, 107) 870 x 747 times the scale, fitted to the screen.
    int left, top, width, height;
    const char* screen = "2400x1800x24";

    friend void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.name; }
};

DpiCase const dpi_cases[] = {
    {"LogPixels144", 144, nullptr, 288, 161, 1305, 1121},
    {"LogPixels192", 192, nullptr, 384, 214, 1740, 1494},
    {"LogPixels144Forced1", 144, "1", 192, 107, 870, 747},
    // 1740 x 1494 at (384, 214) wanted: the whole of a 640 x 480 screen, place and all.
    {"LogPixels192On640x480", 192, nullptr, 0, 0, 640, 480, "640x480x24"},
};

class ScaledWine : public ::testing::TestWithParam<DpiCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("TPLOT_WINE_EXE") && std::getenv("TPLOT_WINE_LOADER"))
            << "run through tests/windows/run.sh";
        ASSERT_TRUE(run_wine({"/usr/bin/wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                              "REG_DWORD", "/d", std::to_string(GetParam().log_pixels), "/f"}))
            << "wine reg add failed";
        stop_wineserver();
        start_wineserver(x.display());
    }
    void TearDown() override {
        stop_wineserver();
        run_wine({"/usr/bin/wine", "reg", "delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"});
        stop_wineserver();
    }

    XServer x{GetParam().screen};
};

std::string dpi_name(const ::testing::TestParamInfo<DpiCase>& info) {
    return info.param.name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Wine, ScaledWine, ::testing::ValuesIn(dpi_cases), dpi_name);

TEST_P(ScaledWine, OpensAtTheScaledBoundsAndDrawsInDevicePixelsForTheClientItGot) {
    DpiCase const& c = GetParam();
    std::vector<std::string> env;
    if (c.scale != nullptr)
        env.push_back(std::string("TPLOT_SCALE=") + c.scale);
    Tplot app(x, Streams::Captured, "", "", env);
    x.set_normal_state(app.window());
    // Wine's X window is the client area; the frame around it is as wide left, right and below.
    auto const g = x.geometry(app.window());
    int const border = g.x - c.left;
    std::cout << c.name << ": client " << g << ", outer " << (g.width + 2 * border) << "x"
              << (g.y + g.height + border - c.top) << "\n";
    EXPECT_GE(border, 0);
    EXPECT_EQ(g.x + g.width + border, c.left + c.width) << g;
    EXPECT_EQ(g.y + g.height + border, c.top + c.height) << g;
    EXPECT_GT(g.y, c.top) << g;

    Image const face = app.capture();
    EXPECT_EQ(colours(face), std::set<Rgb>{btnface});
    // The last device pixel is on the image too.
    Image const drawn = app.click(g.width - 1, g.height - 1);
    EXPECT_EQ(drawn.first_difference(predicted({{g.width, g.height}, click_step})), "");
    // Larger after the first click: the bitmap keeps its size. (Not where the window already
    // fills the screen: what lies past it cannot be read back.)
    if (c.left + c.width + 100 <= std::stoi(c.screen)) {
        app.resize(g.width + 100, g.height + 80);
        Image const larger = app.click(10, 10);
        EXPECT_EQ(larger.first_difference(
                      predicted({{g.width, g.height}, click_step, {g.width + 100, g.height + 80}, click_step})),
                  "");
    }
    EXPECT_EQ(app.output(), "");
}
