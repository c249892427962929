// The plot's extended-precision constants.
#pragma once

#include <numbers>

namespace plot {

inline constexpr long double pi = std::numbers::pi_v<long double>;
inline constexpr long double half_pi = pi / 2;  // halving is exact: pi/2 rounded to extended
inline constexpr long double x_scale = 1.2L;    // the image's width spans 1.2 times pi/2
// Not constexpr: GCC cannot fold a product of IBM double-doubles (ppc64el's long double).
inline const long double x_range = x_scale * half_pi;  // about 1.8849555921538759432

}  // namespace plot
