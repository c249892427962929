// The screen's scale: sizes rounded to device pixels, coordinates mapped to them, decimals
// read exactly, and TPLOT_SCALE taken or refused.
#include <gtest/gtest.h>

#include <climits>

#include "app/scale_override.h"
#include "ui/forms/scale.h"
#include "ui/forms/sizing.h"
#include "ui/forms/words.h"

using forms::Scale;

namespace {
// The line a refused TPLOT_SCALE is said in, or "" where it was taken.
std::string refusal(const forms::Result<std::optional<Scale>>& read) {
    auto const* const failure = std::get_if<forms::Failure>(&read);
    return failure != nullptr ? forms::describe(*failure) : "";
}
}  // namespace

// Runs tables of cases through the scale's functions and compares each result with one worked out
// by hand. Sizes and coordinates round differently: scaled() takes the nearest pixel,
// device_pixel() the one at or below. Scale itself is checked for its range and for equality by
// value, on which the later tables rest when they compare a parsed Scale with the expected one.
// parse_decimal() turns text into such a fraction without judging its size, and
// read_scale_override() gives either a scale, a warning or neither.
TEST(Scale, ASizeOrPlaceIsTheNearestDevicePixelWithHalvesAwayFromZero) {
    struct Case {
        Scale s;
        int length;
        int expected;
    };
    Case const cases[] = {
        {{1, 1}, 862, 862},
        {{1, 1}, 720, 720},
        {{2, 1}, 862, 1724},
        {{2, 1}, 720, 1440},
        {{3, 2}, 862, 1293},
        {{3, 2}, 720, 1080},
        {{3, 2}, 870, 1305},
        {{3, 2}, 747, 1121},  // 1120.5
        {{5, 4}, 862, 1078},
        {{5, 4}, 747, 934},
        {{5, 4}, 870, 1088},  // 1077.5, 933.75, 1087.5
        {{150, 120}, 862, 1078},
        {{120, 96}, 862, 1078},  // Wayland's 120ths and Windows' DPI / 96
        {{1, 2}, 862, 431},
        {{1, 2}, 747, 374},
        {{1, 2}, 1, 1},
        {{8, 1}, 1, 8},
        {{100, 120}, 3, 3},  // 2.5 exactly, which a double 0.8333... would miss
        {{2, 1}, 0, 0},
        {{2, 1}, -5, -10},
        {{1, 2}, -3, -2},
        {{5, 4}, 107, 134},  // 133.75
        {{8, 1}, INT_MAX, INT_MAX},
        {{8, 1}, INT_MIN + 1, -INT_MAX},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::scaled(c.length, c.s), c.expected)
            << c.length << " at " << c.s.numerator << "/" << c.s.denominator;
}

TEST(Scale, ACoordinateFallsInTheDevicePixelItLiesIn) {
    // Wayland's 24.8 fixed point: 256ths of a design pixel.
    struct Case {
        Scale s;
        std::int64_t fixed;
        int expected;
    };
    Case const cases[] = {
        {{2, 1}, 0, 0},
        {{2, 1}, 255, 1},
        {{2, 1}, 256, 2},
        {{2, 1}, 10 * 256L + 128, 21},
        {{3, 2}, 10 * 256L, 15},
        {{3, 2}, 10 * 256L + 170, 15},
        {{3, 2}, 10 * 256L + 171, 16},
        {{2, 1}, -1, -1},
        {{3, 2}, -256, -2},
        {{1, 1}, 100 * 256L, 100},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::device_pixel(c.fixed, 256, c.s), c.expected) << c.fixed << " at " << c.s.value();
}

// TPLOT_SCALE and Xft.dpi take nine decimals, so a scale's terms have up to twelve digits,
// and a compositor may ask for any size: their products pass 64 bits, and the result must
// still be the exact nearest pixel (before, it wrapped: a 1-pixel buffer).
TEST(Scale, NineDecimalsAndHostileSizesGiveTheExactPixelOrTheClampWithoutOverflow) {
    constexpr std::int64_t xft = 96'000'000'000;  // Xft.dpi "d.ddddddddd": the 96ths of 10^9ths
    struct Case {
        Scale s;
        int length;
        int expected;
    };
    Case const cases[] = {
        {{48'000'000'001, xft}, INT_MAX, 1073741824},                  // just over 0.5
        {{767'999'999'999, xft}, 268435455, 2147483640},               // just under 8: 2^67 in between
        {{300'000'000'000, 200'000'000'000}, 1431655763, 2147483645},  // 2147483644.5, rounded up
        {{300'000'000'000, 200'000'000'000}, -1431655763, -2147483645},
        {{300'000'000'000, 200'000'000'000}, 1431655765, INT_MAX},  // 2147483647.5 rounds past int
        {{7'999'999'999, 1'000'000'000}, INT_MAX, INT_MAX},         // TPLOT_SCALE=7.999999999
        {{7'999'999'999, 1'000'000'000}, -INT_MAX, -INT_MAX},
        {{8, 1}, INT_MIN, -INT_MAX},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::scaled(c.length, c.s), c.expected)
            << c.length << " at " << c.s.numerator << "/" << c.s.denominator;

    struct Coordinate {
        Scale s;
        std::int64_t fixed;
        int expected;
    };
    Coordinate const coordinates[] = {
        {{7'999'999'999, 1'000'000'000}, INT_MAX, 67108863},
        {{7'999'999'999, 1'000'000'000}, INT_MIN, -67108864},
        {{767'999'999'999, xft}, INT_MAX, 67108863},
        {{767'999'999'999, xft}, -1, -1},
        {{8, 1}, INT64_MAX, INT_MAX},
        {{8, 1}, INT64_MIN, INT_MIN},
    };
    for (auto const& c : coordinates)
        EXPECT_EQ(forms::device_pixel(c.fixed, 256, c.s), c.expected) << c.fixed << " at " << c.s.value();
}

// A size the system gave at one scale, at another: the same length in design pixels, which need
// not be whole (1001 at 1.5 is 667 1/3), rounded once, as scaled rounds: never twice.
TEST(Scale, ASizeAtOneScaleIsTheSameDesignLengthAtAnother) {
    constexpr std::int64_t xft = 96'000'000'000;
    struct Case {
        Scale from;
        Scale to;
        int length;
        int expected;
    };
    Case const cases[] = {
        {{1, 1}, {2, 1}, 862, 1724},
        {{2, 1}, {1, 1}, 1724, 862},
        {{2, 1}, {1, 1}, 1723, 862},   // 861.5, away from zero
        {{3, 2}, {2, 1}, 1001, 1335},  // 1334 2/3: rounding 1001 / 1.5 to 667 first gives 1334
        {{3, 2}, {1, 1}, 1001, 667},
        {{144, 96}, {192, 96}, 1293, 1724},
        {{180, 120}, {3, 2}, 1293, 1293},  // equal scales, unequal terms
        {{5, 4}, {1, 2}, 1078, 431},       // 431.2
        {{1, 2}, {8, 1}, 1, 16},
        {{2, 1}, {1, 2}, 1, 1},  // a quarter pixel: a length stays at least 1
        {{3, 2}, {2, 1}, 0, 0},
        {{3, 2}, {2, 1}, -1001, -1335},
        {{1, 2}, {8, 1}, INT_MAX, INT_MAX},  // clamped, as scaled clamps
        // Xft.dpi's nine decimals, whose cross products pass 64 bits until reduced.
        {{144'000'000'000, xft}, {192'000'000'000, xft}, 1293, 1724},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::rescaled(c.length, c.from, c.to), c.expected)
            << c.length << " from " << c.from.value() << " to " << c.to.value();
}

TEST(Scale, ValidFromAHalfToEightAndEqualAsFractions) {
    EXPECT_TRUE((Scale{1, 2}.valid()));
    EXPECT_TRUE((Scale{8, 1}.valid()));
    EXPECT_TRUE((Scale{144, 96}.valid()));
    EXPECT_FALSE((Scale{49, 100}.valid()));
    EXPECT_FALSE((Scale{801, 100}.valid()));
    EXPECT_FALSE((Scale{0, 1}.valid()));
    EXPECT_FALSE((Scale{1, 0}.valid()));
    EXPECT_EQ((Scale{144, 96}), (Scale{3, 2}));
    EXPECT_NE((Scale{144, 96}), (Scale{2, 1}));
    EXPECT_DOUBLE_EQ((Scale{120, 96}.value()), 1.25);
    // Terms whose cross products pass 64 bits: equal only where the fractions are.
    constexpr std::int64_t big = std::int64_t{1} << 61;
    EXPECT_EQ((Scale{3 * big, 2 * big}), (Scale{3 * (big / 2), big}));
    EXPECT_NE((Scale{3 * big + 1, 2 * big}), (Scale{3 * (big / 2), big}));
    EXPECT_NE((Scale{3 * big, 2 * big - 1}), (Scale{3 * (big / 2), big}));
}

// Reading applies no range: 144 and a billionth are accepted here although no screen may have such
// a scale. Nine decimal places pass and ten are refused, as are ten digits before the point. A
// digit on one side of the point is enough, but a lone point, a sign, an exponent or a space is
// not a number here.
TEST(Scale, DecimalsAreReadExactlyAndNothingElseIs) {
    struct Case {
        const char* text;
        std::optional<Scale> expected;
    };
    Case const cases[] = {
        {"2", Scale{2, 1}},
        {"1.5", Scale{3, 2}},
        {"1.25", Scale{5, 4}},
        {"144.0", Scale{144, 1}},
        {".5", Scale{1, 2}},
        {"2.", Scale{2, 1}},
        {"0.000000001", Scale{1, 1000000000}},
        {"", std::nullopt},
        {".", std::nullopt},
        {"+2", std::nullopt},
        {"-1", std::nullopt},
        {"1e1", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x2", std::nullopt},
        {"1234567890", std::nullopt},
        {"1.0000000001", std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::parse_decimal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ScaleOverride, ANumberFromAHalfToEightReplacesTheScreensScale) {
    struct Case {
        const char* value;
        std::optional<Scale> expected;
    };
    Case const cases[] = {
        {nullptr, std::nullopt}, {"", std::nullopt},  // unset: the screen's, and nothing said
        {"1", Scale{1, 1}},      {"2", Scale{2, 1}}, {"1.5", Scale{3, 2}},
        {"0.5", Scale{1, 2}},    {"8", Scale{8, 1}}, {"8.0", Scale{8, 1}},
    };
    for (auto const& c : cases) {
        auto const o = app::read_scale_override(c.value);
        auto const* const scale = std::get_if<std::optional<Scale>>(&o);
        ASSERT_NE(scale, nullptr) << (c.value != nullptr ? c.value : "(unset)") << ": " << refusal(o);
        EXPECT_EQ(*scale, c.expected) << (c.value != nullptr ? c.value : "(unset)");
    }
}

TEST(ScaleOverride, AnythingElseIsRefusedInOneLineAndTheScreensScaleHolds) {
    for (const char* v : {"0", "0.49", "8.01", "9", "-2", "two", "2x", "1e0", " 1", "1,5", "nan", "inf"}) {
        EXPECT_EQ(
            refusal(app::read_scale_override(v)),
            "TPLOT_SCALE is \"" + std::string(v) + "\"; it can be a number from 0.5 to 8; the screen's scale holds");
    }
}

// The value is echoed back cut and escaped (forms::quoted): one line, nothing for the terminal.
TEST(ScaleOverride, AHostileValueIsEchoedAsOneShortLine) {
    std::string const value = "\x1b[2J" + std::string(100'000, '9') + "\n";
    EXPECT_EQ(refusal(app::read_scale_override(value.c_str())),
              "TPLOT_SCALE is \"\\x1B[2J" + std::string(60, '9') +
                  "...\"; it can be a number from 0.5 to 8; the screen's scale holds");
}

// The window fitted to the screen's work area, frame and all: shrunk only where it does not
// fit, moved only as far as it must, at least a pixel a side.
TEST(FitWindow, TheLargestSizeThatFitsInsideTheWorkAreaMovedTheLeast) {
    forms::Frame const none{};
    forms::Frame const framed{4, 30, 4, 4};  // a title bar and thin borders
    TRect const fhd{0, 0, 1920, 1080};
    TRect const panel_below{0, 0, 1920, 1040};
    TRect const svga{0, 0, 800, 600};
    struct Case {
        const char* what;
        TRect wanted;
        forms::Frame frame;
        TRect area;
        TRect fitted;
    };
    Case const cases[] = {
        {"fits: as it is", {192, 107, 1054, 827}, none, fhd, {192, 107, 1054, 827}},
        {"fits with its frame: as it is", {192, 107, 1054, 827}, framed, fhd, {192, 107, 1054, 827}},
        {"exactly the area", {0, 0, 1920, 1080}, none, fhd, {0, 0, 1920, 1080}},
        // 150 % on 1920 x 1080: 1293 x 1080 at (288, 161) is taller than the screen.
        {"too tall: as tall as the area, moved up", {288, 161, 1581, 1241}, none, fhd, {288, 0, 1581, 1080}},
        {"too tall beside a panel", {288, 161, 1581, 1241}, none, panel_below, {288, 0, 1581, 1040}},
        {"too tall with a frame", {288, 161, 1581, 1241}, framed, panel_below, {288, 30, 1581, 1036}},
        // 300 % on 800 x 600: 2586 x 2160 at (576, 321).
        {"too large both ways", {576, 321, 3162, 2481}, none, svga, {0, 0, 800, 600}},
        {"too large both ways, framed", {576, 321, 3162, 2481}, framed, svga, {4, 30, 796, 596}},
        {"a work area that does not start at the corner",
         {576, 321, 3162, 2481},
         none,
         {50, 24, 800, 600},
         {50, 24, 800, 600}},
        {"fits, but hangs off the right and bottom: moved in",
         {1500, 900, 1900, 1100},
         none,
         fhd,
         {1500, 880, 1900, 1080}},
        {"fits, but off the left and top: moved in", {-100, -50, 300, 250}, framed, fhd, {4, 30, 404, 330}},
        {"on another monitor's area", {2000, 100, 2500, 400}, none, {1920, 0, 3840, 1080}, {2000, 100, 2500, 400}},
        {"left of that monitor: moved onto it",
         {100, 100, 500, 400},
         none,
         {1920, 0, 3840, 1080},
         {1920, 100, 2320, 400}},
        {"a frame larger than the area: a pixel, at the area's corner plus the frame",
         {0, 0, 100, 100},
         {50, 50, 50, 50},
         {0, 0, 80, 80},
         {50, 50, 51, 51}},
        {"no area known: as it is", {576, 321, 3162, 2481}, none, {}, {576, 321, 3162, 2481}},
        {"an empty, reversed area: as it is", {576, 321, 3162, 2481}, none, {800, 600, 0, 0}, {576, 321, 3162, 2481}},
        {"far off, at int's ends: no overflow",
         {INT_MAX - 10, INT_MIN + 10, INT_MAX, INT_MIN + 20},
         framed,
         fhd,
         {1906, 30, 1916, 40}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::fit_window(c.wanted, c.frame, c.area), c.fitted) << c.what;
}

// The main window's placement fitted: its outer bounds for a system that frames inside them,
// its client area with the frame for one that frames outside, each by the same rule.
TEST(FitWindow, ThePlacementFitsTheOuterBoundsAndTheClientAreaWithItsFrame) {
    forms::WindowDesign d;
    d.left = 192;
    d.top = 107;
    d.width = 870;
    d.height = 747;
    d.client_width = 862;
    d.client_height = 720;
    // 150 % on 1920 x 1080 above a panel of 40.
    forms::Placement const p = forms::place(d, {3, 2}, {0, 0, 1920, 1040}, {2, 20, 2, 2});
    EXPECT_EQ((TRect{p.left, p.top, p.left + p.width, p.top + p.height}), (TRect{288, 0, 288 + 1305, 1040}));
    EXPECT_EQ((TRect{p.client_left, p.client_top, p.client_left + p.client_width, p.client_top + p.client_height}),
              (TRect{288, 20, 288 + 1293, 1038}));
    EXPECT_EQ(p.scale, (forms::Scale{3, 2}));
    // No area known: the design at the scale, as it is.
    forms::Placement const free = forms::place(d, {3, 2});
    EXPECT_EQ((TRect{free.left, free.top, free.width, free.height}), (TRect{288, 161, 1305, 1121}));
    EXPECT_EQ((TRect{free.client_left, free.client_top, free.client_width, free.client_height}),
              (TRect{288, 161, 1293, 1080}));
}
