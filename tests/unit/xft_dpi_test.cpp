// The X11 screen's scale from the resource database text that xrdb leaves on the root window.
#include <gtest/gtest.h>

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
        EXPECT_EQ(x11::xft_scale(c.resources), c.expected) << c.resources;
}
