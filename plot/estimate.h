// The curve's rows estimated in doubles: T from Taylor polynomials, no call, a block of columns
// at once, with a bound on the error; the rounding sites take a row from it only where the bound
// leaves no doubt.
#pragma once

#include <cstdint>
#include <span>

namespace plot {

// T(x) for 0 <= x <= 1.9, within 5e-15, in doubles alone.
double T_estimate(double x);

// (1 - T(x)) * height for the x of columns first .. first + values.size() - 1, where column
// `last` is the range's end: one estimate into each element of values.
void curve_estimates(std::int32_t first, std::int32_t last, std::int32_t height, std::span<double> values);

// How far from its nearest row an estimate for `height` may lie and still be sure to round
// there as the exact value does: half a pixel less twice a slack far above the error.
double sure_within(std::int32_t height);

}  // namespace plot
