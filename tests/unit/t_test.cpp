// T(x) = x / tan(x) at the points the plot depends on, the rounding of reals to pixels,
// and the curve rows made of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "plot/constants.h"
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
        EXPECT_EQ(round_to_pixel(c.v), c.pixel) << "v = " << static_cast<double>(c.v);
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
                    plot::near_half(v, height) ? plot::exact::curve_row(i, width, height) : round_to_pixel(v);
                if (curve_row(i, width, height) != want && ++mismatches <= 5)
                    ADD_FAILURE() << "ymax " << height << ", column " << i << " of " << width;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}
