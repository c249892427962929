// What the X11 backend reads from the desktop: the screen's scale from the resource database text
// that xrdb leaves on the root window, the work area, the frame's extents and RandR's monitors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "ui/x11/resources.h"

using forms::Scale;

// Each case gives the whole text of the resource database and the fraction expected. Whatever
// cannot be taken as a sensible scale gives 1/1 and no error.
TEST(XftDpi, TheScaleIsXftDpiOver96AndOneWithoutIt) {
    struct Case {
        const char* resources;
        Scale expected;
    };
    // The scale is the value over 96: 144 gives 3/2 and 120 gives 5/4. 98.304 is kept exact by
    // counting both in thousandths, 98304 over 96000. The bounds themselves are allowed, 48 for
    // 1/2 and 768 for 8, while 40 is about 0.42 and 1000 about 10.4, and both fall back to 1.
    // Names are compared whole and by case.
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
    // The text itself serves as the message, as these cases carry no description.
    for (auto const& c : cases)
        EXPECT_EQ(forms::x11::xft_scale(c.resources), c.expected) << c.resources;
}

// _NET_WORKAREA as window managers set it: one x, y, width, height per desktop.
TEST(WorkArea, TheCurrentDesktopsAreaCutToTheScreenElseTheScreen) {
    // A `TRect` holds left, top, right and bottom, while the property holds x, y, width and
    // height. An expected rectangle is therefore not the four values as listed.
    TRect const screen{0, 0, 1920, 1080};
    using V = std::vector<std::uint32_t>;
    struct Case {
        const char* what;
        V values;
        // With no desktop known, the first entry is used.
        std::optional<std::uint32_t> desktop;
        TRect expected;
    };
    // Desktop 1 starts at the fifth value: x 64 and width 1856 make a right edge of 1920. The area
    // at 1800, 1000 of 400 by 400 would end at 2200 and 1400 and is cut to 1920 and 1080. In the
    // last case x plus width would wrap to 0xFFFFFFFE in 32 bits, so the sum needs more room than
    // the values have.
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

// _NET_FRAME_EXTENTS: left, right, top, bottom, each bounded.
TEST(FrameExtents, TheFourSidesInTheirOrderEachCut) {
    using V = std::vector<std::uint32_t>;
    struct Case {
        const char* what;
        V values;
        std::optional<forms::Frame> expected;
    };
    // The property lists left, right, top, bottom, but a `Frame` is left, top, right, bottom, so
    // 1, 2, 20, 5 becomes 1, 20, 2, 5. In the last case 3000 on the right and 2000 at the bottom
    // are each cut to 1920, and the 0 on top is kept.
    Case const cases[] = {
        {"a title bar of 20 and borders", V{1, 2, 20, 5}, forms::Frame{1, 20, 2, 5}},
        {"none", V{}, std::nullopt},
        {"three: not a frame", V{1, 1, 20}, std::nullopt},
        {"more than four: the first four", V{1, 1, 20, 5, 99}, forms::Frame{1, 20, 1, 5}},
        {"past the bound: cut to it", V{0xFFFFFFFF, 3000, 0, 2000}, forms::Frame{1920, 0, 1920, 1920}},
    };
    for (auto const& c : cases) {
        // 1920 is the most any one side may be.
        auto const got = forms::x11::frame_extents(c.values, 1920);
        // ASSERT, because the lines below read `c.expected` whenever something was returned, and
        // reading an empty optional is undefined.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            // Compared side by side, so that a failure names the one that is wrong, such as two
            // that were swapped.
            EXPECT_EQ(got->left, c.expected->left) << c.what;
            EXPECT_EQ(got->top, c.expected->top) << c.what;
            EXPECT_EQ(got->right, c.expected->right) << c.what;
            EXPECT_EQ(got->bottom, c.expected->bottom) << c.what;
        }
    }
}

namespace {

// A monitor as RandR lists it, and the outputs after it.
struct Listed {
    // Signed, since a monitor may start left of or above the screen's origin, as the case at -100
    // does.
    std::int16_t x, y;
    std::uint16_t width, height;
    bool primary;
    // How many outputs follow the monitor, at 4 bytes each.
    std::uint16_t outputs;
};

// Stores the value in the machine's own byte order, which is how an X client receives its replies.
// `b` has to reach `at + 2` already, as nothing here grows it.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// A GetMonitors reply's bytes; `count` and `length` (in 4-byte units) as stated where given,
// else as the monitors make them.
std::vector<std::uint8_t> reply(const std::vector<Listed>& listed, std::optional<std::uint32_t> count = {},
                                std::optional<std::uint32_t> length = {}) {
    // The reply's fixed header is 32 bytes. The monitors are appended after it, and its length and
    // count are filled in at the end, when they are known.
    std::vector<std::uint8_t> b(32);
    for (Listed const& m : listed) {
        std::size_t const at = b.size();
        // A monitor is 24 bytes and then its outputs. The outputs are filled with 0xEE, so a
        // reader that did not step over them would take the next monitor from nonsense. Three
        // outputs put it 36 bytes on.
        b.resize(at + 24 + std::size_t{m.outputs} * 4, 0xEE);
        // The resize filled the fixed part with 0xEE as well. It is cleared, so that the fields
        // not set below are 0.
        std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), 24, std::uint8_t{0});
        b[at + 4] = m.primary ? 1 : 0;
        put16(b, at + 6, m.outputs);
        // The cast keeps the bits of a negative number: -100 is stored as 0xFF9C.
        put16(b, at + 8, static_cast<std::uint16_t>(m.x));
        put16(b, at + 10, static_cast<std::uint16_t>(m.y));
        put16(b, at + 12, m.width);
        put16(b, at + 14, m.height);
    }
    // 1 is what marks a reply in the X protocol.
    b[0] = 1;
    // The length leaves out the 32 bytes of the header. Two monitors without outputs are 48 bytes,
    // so 12.
    put32(b, 4, length.value_or(static_cast<std::uint32_t>((b.size() - 32) / 4)));
    put32(b, 12, count.value_or(static_cast<std::uint32_t>(listed.size())));
    return b;
}

// Keeps only the rectangles, so the table can compare them in one go. The primary flag is tested
// on its own at the end.
std::vector<TRect> areas(const std::vector<forms::x11::Monitor>& monitors) {
    std::vector<TRect> out;
    out.reserve(monitors.size());
    for (auto const& m : monitors)
        out.push_back(m.area);
    return out;
}

}  // namespace

// RandR's monitors, read only as far as the reply holds them, and cut to the screen.
TEST(Monitors, EachWithinTheReplyAndOnTheScreen) {
    // As wide as the two monitors side by side, 800 and 1920.
    TRect const screen{0, 0, 2720, 1080};
    using R = std::vector<TRect>;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        R expected;
    };
    Listed const left{0, 0, 800, 600, false, 0};
    Listed const right{800, 0, 1920, 1080, true, 0};
    // A stated length of 6 is 24 bytes, room for exactly one monitor without outputs. Neither the
    // count nor the length is believed beyond the bytes: 1000 units claim 4000 bytes where 24
    // follow. The monitor at -100, 1000 of 400 by 400 spans -100 to 300 and 1000 to 1400, which
    // leaves 0 to 300 and 1000 to 1080.
    Case const cases[] = {
        {"two", reply({left, right}), R{{0, 0, 800, 600}, {800, 0, 2720, 1080}}},
        {"the second after the first's outputs", reply({{0, 0, 800, 600, false, 3}, right}),
         R{{0, 0, 800, 600}, {800, 0, 2720, 1080}}},
        {"more counted than sent", reply({left}, 5), R{{0, 0, 800, 600}}},
        {"a length short of the bytes: only what it states", reply({left, right}, std::nullopt, 6),
         R{{0, 0, 800, 600}}},
        {"a length past the bytes: only the bytes", reply({left}, 2, 1000), R{{0, 0, 800, 600}}},
        {"outputs past the length stated", reply({{0, 0, 800, 600, false, 0xFFFF}, left}, std::nullopt, 6),
         R{{0, 0, 800, 600}}},
        {"partly off the screen: the part on it", reply({{-100, 1000, 400, 400, false, 0}}), R{{0, 1000, 300, 1080}}},
        {"wholly off it: left out", reply({{3000, 0, 100, 100, false, 0}, left}), R{{0, 0, 800, 600}}},
        {"empty: left out", reply({{0, 0, 0, 600, false, 0}}), R{}},
        {"a header alone", reply({}), R{}},
        {"shorter than a header", std::vector<std::uint8_t>(31), R{}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(areas(forms::x11::monitors(c.bytes, screen)), c.expected) << c.what;
    // Many listed: 64 read.
    std::vector<Listed> const many(100, left);
    EXPECT_EQ(forms::x11::monitors(reply(many), screen).size(), 64u);
    // The flag is checked both set and clear, as a constant would pass one of the two.
    EXPECT_TRUE(forms::x11::monitors(reply({right}), screen).front().primary);
    EXPECT_FALSE(forms::x11::monitors(reply({left}), screen).front().primary);
}

// Which monitor the window is fitted to, and how the work area cuts it.
TEST(FittingArea, ThePrimaryElseTheOneHoldingTheCornerElseTheFirstCutToTheWorkArea) {
    using forms::x11::Monitor;
    using M = std::vector<Monitor>;
    Monitor const left{{0, 0, 800, 600}, false};
    Monitor const right{{800, 0, 2720, 1080}, false};
    // The same area as `right`, so only the flag can account for a different choice.
    Monitor const right_primary{{800, 0, 2720, 1080}, true};
    TRect const screen{0, 0, 2720, 1080};
    struct Case {
        const char* what;
        M monitors;
        // The window's corner, which decides only where no monitor is primary.
        int x, y;
        TRect work;
        TRect expected;
    };
    // The corner 288, 700 is below `left`, which ends at 600, and left of `right`, which starts at
    // 800. The first listed is then taken, and here the list starts with `right`. In the last case
    // the work area starts where `left` ends, so the cut would leave nothing and the monitor is
    // returned uncut.
    Case const cases[] = {
        {"no monitors: the work area", M{}, 288, 161, {0, 0, 2720, 1040}, {0, 0, 2720, 1040}},
        {"the one holding the corner", M{left, right}, 288, 161, screen, {0, 0, 800, 600}},
        {"...on the right", M{left, right}, 900, 161, screen, {800, 0, 2720, 1080}},
        {"the primary, wherever the corner", M{left, right_primary}, 288, 161, screen, {800, 0, 2720, 1080}},
        {"none holding it: the first", M{right, left}, 288, 700, screen, {800, 0, 2720, 1080}},
        {"cut to the work area", M{left, right}, 288, 161, {0, 30, 2720, 1080}, {0, 30, 800, 600}},
        {"a work area elsewhere: the monitor", M{left, right}, 288, 161, {800, 0, 2720, 1080}, {0, 0, 800, 600}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::x11::fitting_area(c.monitors, c.x, c.y, c.work), c.expected) << c.what;
}
