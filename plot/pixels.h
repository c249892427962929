// Where the plot's reals become pixels, one function per rounding site. Each value is computed
// natively, in long double, and rounded; where it lies too close to a half for the native
// arithmetic to decide its pixel, it is recomputed exactly as the design fixes it (exact/).
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

namespace plot {

// A real value as a pixel coordinate: nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
// Inline, so that the value stays in a register for the exact guard's look at what is left.
inline int round_to_pixel(long double v) {
    return static_cast<int>(std::lrint(v));
}

// The rounding sites of a click, for pixel column i of 0 .. last (xmax) and dot pair j of
// `count` (npoints), on an image whose bottom row is `height` (ymax): the pixel the design's
// arithmetic gives, ties to even.
// The curve's row round((1 - T(x)) * ymax) for column i.
int curve_row(std::int32_t i, std::int32_t last, std::int32_t height);
// The same for columns first .. first + rows.size() - 1, one into each element of rows: what a
// click draws, a block of columns at a time, each row as curve_row gives it. The rows come from
// the estimate (estimate.h) where it leaves no doubt, else from T and the guard.
void curve_rows(std::int32_t first, std::int32_t last, std::int32_t height, std::span<int> rows);
// Dot pair j's centre column round(px).
int dot_column(std::int32_t j, std::int32_t count, std::int32_t last);
// Dot pair j's red row round((1 - T(xj) / (j pi)) * ymax) and blue row round((1 - 1 / (j pi)) * ymax).
int red_row(std::int32_t j, std::int32_t count, std::int32_t height);
int blue_row(std::int32_t j, std::int32_t height);

// Whether v, a native value of a formula scaled by `scale` (ymax or xmax), lies too close to a
// half to decide its pixel: within 1e-9 px, plus 1e-14 px per unit of scale. Every native long
// double, a plain double included, stays within a few 1e-15 px per unit of scale of the exact
// value (an ulp or two of x, T and the products), so beyond that margin both round alike.
bool near_half(long double v, std::int32_t scale);

// Whether near_half sends a value to the exact arithmetic: on, but for the benchmark that times
// a click with and without it and the tests that show what the native value alone would give.
extern bool exact_guard;

}  // namespace plot
