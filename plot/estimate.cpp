// The estimate of the curve's rows: Taylor polynomials of cos x and sin x / x in doubles, and
// why its error stays within the margin that sure_within leaves.
#include "plot/estimate.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace plot {

namespace {

// (-1)^n / (2n + k)! for n = 0 .. 10: the Taylor coefficients, in z = x^2, of cos x (k = 0)
// and of sin x / x (k = 1). Every factorial up to 21! is exact in a double.
constexpr std::array<double, 11> taylor(int k) {
    std::array<double, 11> a{};
    double f = 1;
    for (int n = 0; n < 11; ++n) {
        if (n > 0)
            f *= (2.0 * n + k - 1) * (2.0 * n + k);
        a[static_cast<std::size_t>(n)] = (n % 2 == 0 ? 1.0 : -1.0) / f;
    }
    return a;
}
constexpr std::array<double, 11> cos_terms = taylor(0);
constexpr std::array<double, 11> sinc_terms = taylor(1);

// The polynomial in z, by Horner.
inline double horner(const std::array<double, 11>& a, double z) {
    double p = a[10];
    for (std::size_t n = 10; n-- > 0;)
        p = a[n] + (z * p);
    return p;
}

// The design's column x and its tangent are long double and a libm call; the estimate, all
// doubles and no call, runs on several columns at once.
constexpr double half_pi_estimate = 1.5707963267948966;
constexpr double x_range_estimate = half_pi_estimate * 1.2;

}  // namespace

double T_estimate(double x) {
    if (x >= half_pi_estimate)
        return 0.0;
    double const z = x * x;
    return horner(cos_terms, z) / horner(sinc_terms, z);
}

void curve_estimates(std::int32_t first, std::int32_t last, std::int32_t height, std::span<double> values) {
    auto const h = static_cast<double>(height);
    // Independent columns in straight-line doubles: the compiler runs several at once.
    for (std::size_t k = 0; k < values.size(); ++k) {
        double const x =
            static_cast<double>(std::int64_t{first} + static_cast<std::int64_t>(k)) * x_range_estimate / last;
        values[k] = (1.0 - T_estimate(x)) * h;
    }
}

double sure_within(std::int32_t height) {
    // Error of the estimate v of (1 - T(x)) * ymax against the exact value, with |x| <= 1.9:
    // its x is within 3 ulps of the design's (1.3e-15), which moves x cot x by at most pi/2
    // times that; T_estimate adds under 5e-15 (T's own rounding to double included); the
    // product's rounding adds 2 ulps of ymax. That is under 1e-14 per unit of ymax. Where v
    // lies within half a pixel, less twice a slack a hundred times that, of its nearest row,
    // the exact value rounds to that row too.
    constexpr double slack = 1e-12;
    return 0.5 - (2 * slack * (std::fabs(static_cast<double>(height)) + 1));
}

}  // namespace plot
