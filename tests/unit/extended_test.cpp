// The software extended type, its tangent and the exact-arithmetic guard, on every
// architecture: against the constructed cases MPFR worked out, against the machine's own long
// double where that is x87's (whose + - * / are rounded correctly), and whole clicks' pixels.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "plot/exact/extended.h"
#include "plot/exact/pixels.h"
#include "plot/formulas.h"
#include "plot/pixels.h"
#include "plot/plot.h"
#include "tests/unit/extended_cases.h"

using plot::exact::Extended;

namespace {

constexpr bool x87 = std::numeric_limits<long double>::digits == 64;

// An Extended as a long double: exact where long double has 64 bits or more.
long double native(const Extended& e) {
    long double const m = std::ldexp(static_cast<long double>(e.mantissa()), e.exponent() - 63);
    return e.negative() ? -m : m;
}

// The curve's value for column i as the native arithmetic gives it, before rounding.
long double native_curve_value(std::int32_t i, std::int32_t last, std::int32_t height) {
    return plot::curve_value<long double>(static_cast<double>(plot::column_x<long double>(i, last)), height);
}

// Extended values over a wide range, many with few mantissa bits, where ties are common.
Extended random_extended(std::mt19937_64& rng, int exponents) {
    std::uint64_t m = rng() | cases::one;
    if (rng() % 3 == 0)
        m &= ~((std::uint64_t{1} << (rng() % 63)) - 1);
    auto const e = static_cast<int>(rng() % (2 * exponents + 1)) - exponents;
    return Extended::from_bits(rng() % 2 == 0, m, e);
}

}  // namespace

TEST(Extended, ConstructedCasesRoundAsMpfrSays) {
    for (auto const& c : cases::arithmetic)
        EXPECT_EQ(cases::apply(c.op, cases::extended(c.a), cases::extended(c.b)), cases::extended(c.result)) << c.what;
}

TEST(Extended, ConversionsAreExactOrRoundedToEven) {
    // From double and int32 exactly, back to double ties to even.
    for (double const d : {1.0, -0.1, 1.5707963267948966, 6.2e-17, 1e300, -4.9e-300, 123456789.0})
        EXPECT_EQ(static_cast<double>(Extended(d)), d) << d;
    for (std::int32_t const i : {1, -1, 55, 719, 861, INT32_MAX, INT32_MIN})
        EXPECT_EQ(static_cast<double>(Extended(i)), static_cast<double>(i)) << i;
    EXPECT_EQ(Extended(0.0), Extended(0));
    std::uint64_t const one = cases::one;
    struct ToDouble {
        std::uint64_t mantissa;
        double want;
    };
    for (ToDouble const c : {ToDouble{one + (one >> 53), 1.0},                  // a tie: to even
                             {one + (one >> 53) + 1, 1.0 + 0x1p-52},            // past it
                             {one + (one >> 52) + (one >> 53), 1.0 + 0x1p-51},  // a tie: up to even
                             {~std::uint64_t{0}, 2.0}})                         // carries
        EXPECT_EQ(static_cast<double>(Extended::from_bits(false, c.mantissa, 0)), c.want) << std::hex << c.mantissa;
    // To the nearest integer, ties to even, as a pixel is.
    struct ToInteger {
        double v;
        std::int64_t want;
    };
    for (ToInteger const c : {ToInteger{2.5, 2},
                              {3.5, 4},
                              {-2.5, -2},
                              {0.5, 0},
                              {-0.5, 0},
                              {1.5, 2},
                              {0.75, 1},
                              {0.25, 0},
                              {718.5, 718},
                              {719.0, 719},
                              {-1.5000000001, -2},
                              {0x1p61, std::int64_t{1} << 61}})
        EXPECT_EQ(Extended(c.v).round_to_integer(), c.want) << c.v;
    EXPECT_EQ(Extended::from_bits(false, one + 1, -1).round_to_integer(), 1);  // just over one half
}

TEST(Extended, ComparesByValue) {
    Extended const minus_two(-2);
    Extended const zero;
    Extended const minus_zero = Extended(-0.0);
    Extended const third = Extended(1) / Extended(3);
    EXPECT_TRUE(minus_two < zero);
    EXPECT_TRUE(zero < third);
    EXPECT_TRUE(minus_two < third);
    EXPECT_FALSE(third < third);
    EXPECT_TRUE(Extended(-3) < minus_two);
    EXPECT_FALSE(minus_two < Extended(-3));
    EXPECT_EQ(minus_zero, zero);
    EXPECT_FALSE(zero < minus_zero);
    EXPECT_TRUE(third < Extended(0.5));
    EXPECT_TRUE(Extended(0.25) < third);
}

TEST(Extended, AgreesWithX87Arithmetic) {
    if constexpr (!x87) {
        GTEST_SKIP() << "long double here has " << LDBL_MANT_DIG << " bits, not x87's 64";
    } else {
        std::mt19937_64 rng(1);
        for (int n = 0; n < 20000; ++n) {
            Extended const a = random_extended(rng, 60);
            Extended const b = random_extended(rng, 60);
            for (char const op : {'+', '-', '*', '/'}) {
                long double const na = native(a);
                long double const nb = native(b);
                long double const want = op == '+' ? na + nb : op == '-' ? na - nb : op == '*' ? na * nb : na / nb;
                ASSERT_EQ(native(cases::apply(op, a, b)), want) << na << " " << op << " " << nb;
            }
        }
    }
}

TEST(ExtendedTan, ConstructedCasesAreCorrectToTheLastUnit) {
    for (auto const& c : cases::tangents)
        EXPECT_EQ(plot::exact::tan(cases::extended(c.x)), cases::extended(c.tan)) << c.what;
    EXPECT_EQ(plot::exact::tan(Extended()), Extended());
}

TEST(ExtendedTan, StaysWithinWhatTheNativeTangentPromises) {
    // Where long double is wider than 64 bits its tangent is within an ulp of 64 bits, and a
    // plain double's within an ulp of 53 bits. x87's is no judge: glibc's tanl errs by a unit or
    // two, and mingw's, the FPTAN instruction with its 66-bit pi, by tens of units away from 0;
    // there the table above and the x87 arithmetic test speak for the type.
    int const digits = std::numeric_limits<long double>::digits;
    if (digits == 64)
        GTEST_SKIP() << "x87's tangent is not correctly rounded";
    long double const tolerance = digits > 64 ? 1 : std::ldexp(2.0L, 64 - digits);
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> in_plot(0.0, 1.5707963267948966);
    std::uniform_real_distribution<double> wide(-1000, 1000);
    for (int n = 0; n < 3000; ++n) {
        double const x = n % 4 == 3 ? wide(rng) : in_plot(rng);
        Extended const t = plot::exact::tan(Extended(x));
        long double const ulp = std::ldexp(1.0L, t.exponent() - 63);
        long double const want = std::tan(static_cast<long double>(x));
        ASSERT_LE(std::fabs(native(t) - want) / ulp, tolerance) << "x = " << x;
    }
}

TEST(ExtendedConstants, AreTheNativeOnesOnX87) {
    if constexpr (!x87) {
        GTEST_SKIP() << "long double here has " << LDBL_MANT_DIG << " bits";
    } else {
        EXPECT_EQ(native(plot::Reals<plot::exact::Extended>::pi()), plot::pi);
        EXPECT_EQ(native(plot::Reals<plot::exact::Extended>::half_pi()), plot::half_pi);
        EXPECT_EQ(native(plot::Reals<plot::exact::Extended>::x_scale()), plot::x_scale);
        EXPECT_EQ(native(plot::Reals<plot::exact::Extended>::x_range()), plot::x_range);
    }
}

namespace {

// A boundary case's site: its native value, its exact pixel, and what the site itself gives.
struct AtSite {
    long double native;
    int exact;
    int site;
};

AtSite at_site(const cases::Boundary& c) {
    switch (c.site) {
    case cases::Curve:
        return {native_curve_value(c.k, c.last, c.scale), plot::exact::curve_row(c.k, c.last, c.scale),
                plot::curve_row(c.k, c.last, c.scale)};
    case cases::Red:
        return {plot::red_row_value<long double>(c.k, c.last, c.scale), plot::exact::red_row(c.k, c.last, c.scale),
                plot::red_row(c.k, c.last, c.scale)};
    case cases::Blue: break;
    }
    return {plot::blue_row_value<long double>(c.k, c.scale), plot::exact::blue_row(c.k, c.scale),
            plot::blue_row(c.k, c.scale)};
}

}  // namespace

TEST(ExactGuard, AtBoundaryCasesItPicksTheExactPixel) {
    // Each case's native value lies too close to a half for the native arithmetic to decide
    // (so these cases exercise the guard), and the site gives the exact pixel.
    for (auto const& c : cases::boundaries) {
        AtSite const s = at_site(c);
        SCOPED_TRACE(testing::Message() << "site " << static_cast<int>(c.site) << ", " << c.k << " of " << c.last
                                        << ", ymax " << c.scale << ", native " << static_cast<double>(s.native));
        EXPECT_TRUE(plot::near_half(s.native, c.scale));
        EXPECT_EQ(s.exact, c.pixel);
        EXPECT_EQ(s.site, c.pixel);
    }
}

TEST(ExactGuard, OffTheSitesRoundTheNativeValue) {
    // What the guard replaces: without it a site is the native value's rounding, also at the
    // boundary cases, where that value is too close to a half to be trusted.
    plot::exact_guard = false;
    for (auto const& c : cases::boundaries) {
        AtSite const s = at_site(c);
        EXPECT_EQ(s.site, plot::round_to_pixel(s.native)) << c.k << " of " << c.last << ", ymax " << c.scale;
    }
    plot::exact_guard = true;
}

TEST(ExactGuard, WholeClicksGiveTheExactPixels) {
    // Every rounding site of a click, natively with the guard and always exactly, at the
    // designed size, a large one and degenerate ones.
    struct Size {
        std::int32_t last, height;
    };
    for (Size const s : {Size{861, 719}, Size{1919, 1079}, Size{2, 100000}, Size{16, 0}, Size{33, -1}}) {
        SCOPED_TRACE(testing::Message() << "xmax " << s.last << ", ymax " << s.height);
        for (std::int32_t i = 1; i <= s.last; ++i)
            ASSERT_EQ(plot::curve_row(i, s.last, s.height), plot::exact::curve_row(i, s.last, s.height))
                << "column " << i;
        for (std::int32_t j = 1; j <= npoints; ++j) {
            ASSERT_EQ(plot::dot_column(j, npoints, s.last), plot::exact::dot_column(j, npoints, s.last)) << "j " << j;
            ASSERT_EQ(plot::red_row(j, npoints, s.height), plot::exact::red_row(j, npoints, s.height)) << "j " << j;
            ASSERT_EQ(plot::blue_row(j, s.height), plot::exact::blue_row(j, s.height)) << "j " << j;
        }
    }
}

TEST(ExactGuard, NearHalfIsTheWindowAroundEveryHalf) {
    struct Case {
        long double v;
        std::int32_t scale;
        bool near;
    };
    for (Case const c : {Case{438.4999999995L, 2360, true},
                         {438.5L, 2360, true},
                         {-0.5000000005L, 1, true},
                         {438.499999998L, 2360, false},
                         {438.0L, 2360, false},
                         {0.49999999L, 1, false},
                         // the margin grows with the scale: 1e-14 px per unit
                         {1000000.49999998L, 2000000, true},
                         {1000000.49999996L, 2000000, false}})
        EXPECT_EQ(plot::near_half(c.v, c.scale), c.near) << static_cast<double>(c.v) << " at scale " << c.scale;
}
