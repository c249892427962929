// The screen's scale: sizes rounded to device pixels, coordinates mapped to them, decimals
// read exactly, and TPLOT_SCALE taken or refused.
#include <gtest/gtest.h>

#include <climits>

#include "app/scale_override.h"
#include "ui/forms/scale.h"
#include "ui/forms/words.h"

using forms::Scale;

namespace {
// The line a refused TPLOT_SCALE is said in, or "" where it was taken.
std::string refusal(const forms::Result<std::optional<Scale>>& read) {
    auto const* const failure = std::get_if<forms::Failure>(&read);
    return failure != nullptr ? forms::describe(*failure) : "";
}
}  // namespace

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
