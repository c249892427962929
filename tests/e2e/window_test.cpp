// The real tplot in a real X server, as a user sees it: where its window opens, and what
// unmapping it does; and the shared suite's driver for X11, which runs the rest (the window,
// clicks, resizing, covering, closing, stops, idleness). Pixels are read back from the server.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/x11_driver.h"

using namespace e2e;

namespace {

class Window : public ::testing::Test {
protected:
    XServer x;
    Tplot app{x};
};

}  // namespace

// The shared suite's driver here (tests/e2e/shared_test.cpp): an Xvfb, down to one pixel wide
// or high.
std::vector<Driver> e2e::drivers() {
    auto const no_display = [] {
        auto const base = inherited_environment({"DISPLAY", "WAYLAND_DISPLAY", "TPLOT_BACKEND"});
        auto with = [&](std::vector<std::string> extra) {
            auto env = base;
            env.insert(env.end(), extra.begin(), extra.end());
            return env;
        };
        std::string const none = "tplot: no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return std::vector<NoDisplay>{
            {"no DISPLAY", with({}), none, nullptr},
            {"empty DISPLAY", with({"DISPLAY="}), none, nullptr},
            {"DISPLAY pointing nowhere", with({"DISPLAY=" + unserved_display()}),
             "tplot: cannot connect to X11 display \"", nullptr},
        };
    };
    return {{"X11",
             [] { return std::make_unique<X11Session>(); },
             {{500, 400}, {1200, 900}, {1, 600}, {4, 500}, {1300, 1}, {900, 3}},
             5s,
             true,
             false,
             no_display}};
}

// (Its title as _NET_WM_NAME, size, face, windows and silence are the shared suite's.)
TEST_F(Window, OpensWithItsTitleInWmNameTooAtItsDesignedPlace) {
    EXPECT_EQ(x.titles(app.window()).first, Tplot::title);
    EXPECT_EQ(x.geometry(app.window()), (XServer::Geometry{192, 107, 862, 720, true}));
}

// (Covered after a click is the shared suite's.)
TEST_F(Window, UnmappedAndMappedAgainItShowsTheLastPictureWithoutRedrawing) {
    Image const drawn = app.click();
    ASSERT_EQ(drawn.width, 862);
    // Smaller than at the click, shrunk without an expose event: what shows is the old
    // plot cut off, where a redraw would draw at the smaller scale.
    x.keep_contents_on_resize(app.window());
    Image const shown = app.resize(600, 500);
    ASSERT_EQ(shown.width, 600);
    ASSERT_EQ(shown, drawn.crop(600, 500));
    auto const unchanged = [&] { return app.capture() == shown; };

    x.unmap(app.window());
    EXPECT_FALSE(x.geometry(app.window()).viewable);
    x.map(app.window());
    EXPECT_TRUE(wait_until(unchanged)) << mismatch(app.capture(), shown);
}
