// T(x) = x / tan(x) at the points the plot depends on, the rounding of reals to pixels,
// and the curve rows made of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "plot/constants.h"
#include "plot/estimate.h"
#include "plot/exact/pixels.h"
#include "plot/pixels.h"
#include "plot/plot.h"

TEST(T, BelowHalfPiIsTheQuotient) {
    EXPECT_NEAR(T(1.0), 0.6420926159343306, 1e-15);
    EXPECT_NEAR(T(1.5), 0.10637226645397867, 1e-15);
    EXPECT_NEAR(T(1e-9), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(T(0.0), 1.0);  // the limit; never asked for by the plot
}

TEST(T, DoubleNearestHalfPiIsAtOrBelowTheCutOff) {
    // pi/2 lies 6.1e-17 above the double nearest it. A long double wider than double (x87's
    // 64 bits, IBM double-double, binary128) keeps the cut-off there, so that double takes the
    // quotient, x (pi/2 - x) = 9.6e-17. Where long double is double, the cut-off is that very
    // double: T is 0 there, and the double below it is the first to take the quotient.
    double const nearest = 1.5707963267948966;
    double const gap = 6.123233995736766e-17;  // pi/2 - nearest
    bool const wider = std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits;
    EXPECT_LE(static_cast<long double>(nearest), plot::half_pi);
    EXPECT_EQ(static_cast<long double>(nearest) == plot::half_pi, !wider);
    if (wider) {
        EXPECT_NEAR(T(nearest) / (nearest * gap), 1.0, 1e-2) << T(nearest);
    } else {
        EXPECT_EQ(T(nearest), 0.0);
        double const below = std::nextafter(nearest, 0.0);
        EXPECT_NEAR(T(below) / (below * (gap + (nearest - below))), 1.0, 1e-2) << T(below);
    }
}

TEST(T, FromHalfPiOnIsZero) {
    for (double x : {std::nextafter(1.5707963267948966, 2.0), 1.6, 1.8849555921538759, 3.0, 100.0})
        EXPECT_EQ(T(x), 0.0) << "x = " << x;
}

TEST(RoundToPixel, TiesGoToEven) {
    struct Case {
        long double v;
        int pixel;
    };
    for (Case c : {Case{2.5L, 2},
                   {3.5L, 4},
                   {0.5L, 0},
                   {-0.5L, 0},
                   {-2.5L, -2},
                   {1.4999L, 1},
                   {1.5001L, 2},
                   {-1.5L, -2},
                   {718.5L, 718},
                   {719.0L, 719}})
        EXPECT_EQ(plot::round_to_pixel(c.v), c.pixel) << "v = " << static_cast<double>(c.v);
}

TEST(T, CurveRowIsTheRoundedFormulaAtEveryColumn) {
    // Every column of the curve at several widths, on heights up to the largest, where the
    // fast tangent leaves the row in doubt for some columns and T has to decide: the row is
    // the native formula's, or the exact one's where the guard finds that too close to a half.
    long mismatches = 0;
    for (std::int32_t const height : {0, 1, 2, 719, 1079, 2159, 100000, 1 << 30, INT32_MAX, -7}) {
        for (std::int32_t const width : {1, 2, 3, 17, 861, 1919, 3839}) {
            for (std::int32_t i = 0; i <= width + 2; ++i) {
                auto const xd = static_cast<double>(static_cast<long double>(i) / width * plot::pi / 2 * plot::x_scale);
                long double const v = (1.0L - T(xd)) * height;
                int const want =
                    plot::near_half(v, height) ? plot::exact::curve_row(i, width, height) : plot::round_to_pixel(v);
                if (plot::curve_row(i, width, height) != want && ++mismatches <= 5)
                    ADD_FAILURE() << "ymax " << height << ", column " << i << " of " << width;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(T, TheEstimateIsWithinItsBoundOfTEverywhereTheCurveAsksForIt) {
    // The fast rows rest on this bound: a million points over the curve's whole range, with the
    // steepest stretch next to pi/2, and the points on either side of the cut-off.
    double worst = 0;
    double worst_at = 0;
    auto const look = [&](double x) {
        double const e = std::fabs(plot::T_estimate(x) - T(x));
        if (e > worst) {
            worst = e;
            worst_at = x;
        }
    };
    constexpr int n = 1'000'000;
    for (int k = 0; k <= n; ++k)
        look(1.9 * k / n);
    double below = 1.5707963267948966;
    double above = below;
    for (int k = 0; k < 1000; ++k) {
        look(below);
        look(above);
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 2.0);
    }
    look(std::numeric_limits<double>::denorm_min());
    EXPECT_LT(worst, 5e-15) << "at x = " << worst_at;
}

TEST(T, CurveRowsInBlocksAreTheRowsOfEachColumn) {
    // A click takes its rows in blocks: across a block's edge, from any first column, down to
    // a single column, on degenerate images too, each is the exact row.
    struct Case {
        std::int32_t first, count, last, height;
    };
    for (Case const c : {Case{1, 861, 861, 719}, Case{1, 3839, 3839, 2159}, Case{200, 300, 3839, 2159},
                         Case{255, 3, 861, 719}, Case{0, 2, 861, 719}, Case{860, 4, 861, 719}, Case{1, 16, 16, 0},
                         Case{1, 33, 33, -1}, Case{1, 9, 9, INT32_MAX}, Case{-3, 5, 7, 100}}) {
        std::vector<int> rows(static_cast<std::size_t>(c.count), -99);
        plot::curve_rows(c.first, c.last, c.height, rows);
        for (std::int32_t k = 0; k < c.count; ++k) {
            std::int32_t const i = c.first + k;
            ASSERT_EQ(rows[static_cast<std::size_t>(k)], plot::exact::curve_row(i, c.last, c.height))
                << "column " << i << " of " << c.last << ", ymax " << c.height;
        }
    }
}
