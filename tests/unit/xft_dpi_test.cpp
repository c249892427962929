// The X11 screen's scale from the resource database text that xrdb leaves on the root window.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/x11/resources.h"

using forms::Scale;

TEST(XftDpi, TheScaleIsXftDpiOver96AndOneWithoutIt) {
    struct Case {
        const char* resources;
        Scale expected;
    };
    Case const cases[] = {
        {"Xft.dpi:\t144\n", {3, 2}},
        {"Xft.dpi:\t192\n", {2, 1}},
        {"Xft.dpi:\t120\n", {5, 4}},
        {"Xft.dpi:\t96\n", {1, 1}},
        {"Xft.dpi:\t98.304\n", {98304, 96000}},  // GNOME's 98304/1024 with a little text scaling
        {"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", {3, 2}},
        {"Xft.dpi:144", {3, 2}},                     // no newline at the end
        {"Xft.dpi :  192  \r\n", {2, 1}},            // blanks around the name and the value
        {"Xft.dpi:\t120\nXft.dpi:\t192\n", {2, 1}},  // the last line wins
        {"", {1, 1}},
        {"Xft.antialias:\t1\n", {1, 1}},
        {"Xft.dpix:\t144\nXXft.dpi:\t144\nxft.dpi:\t144\n", {1, 1}},  // other names
        {"Xft.dpi:\n", {1, 1}},
        {"Xft.dpi:\tbig\n", {1, 1}},
        {"Xft.dpi:\t-144\n", {1, 1}},
        {"Xft.dpi:\t0\n", {1, 1}},
        {"Xft.dpi:\t40\n", {1, 1}},    // a scale below a half
        {"Xft.dpi:\t1000\n", {1, 1}},  // above 8
        {"Xft.dpi:\t48\n", {1, 2}},
        {"Xft.dpi:\t768\n", {8, 1}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::x11::xft_scale(c.resources), c.expected) << c.resources;
}

// _NET_WORKAREA as window managers set it: one x, y, width, height per desktop.
TEST(WorkArea, TheCurrentDesktopsAreaCutToTheScreenElseTheScreen) {
    TRect const screen{0, 0, 1920, 1080};
    using V = std::vector<std::uint32_t>;
    struct Case {
        const char* what;
        V values;
        std::optional<std::uint32_t> desktop;
        TRect expected;
    };
    Case const cases[] = {
        {"a panel of 40 below", V{0, 0, 1920, 1040}, std::nullopt, {0, 0, 1920, 1040}},
        {"a panel of 30 above, on desktop 0", V{0, 30, 1920, 1050}, 0, {0, 30, 1920, 1080}},
        {"the second desktop's", V{0, 0, 1920, 1040, 64, 0, 1856, 1080}, 1, {64, 0, 1920, 1080}},
        {"a desktop past the list: the first", V{0, 0, 1920, 1040, 64, 0, 1856, 1080}, 7, {0, 0, 1920, 1040}},
        {"none set", V{}, std::nullopt, screen},
        {"not a whole entry", V{0, 0, 1920}, std::nullopt, screen},
        {"larger than the screen: the screen", V{0, 0, 4000, 3000}, std::nullopt, screen},
        {"partly off the screen: the part on it", V{1800, 1000, 400, 400}, std::nullopt, {1800, 1000, 1920, 1080}},
        {"wholly off it: the screen", V{5000, 5000, 100, 100}, std::nullopt, screen},
        {"empty: the screen", V{0, 0, 0, 1080}, std::nullopt, screen},
        {"at the cardinals' ends: no overflow", V{0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF}, std::nullopt, screen},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::x11::work_area(c.values, c.desktop, screen), c.expected) << c.what;
}
