// The rounding sites: the native value, the guard's test, and the exact recomputation.
#include "plot/pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "plot/extended.h"
#include "plot/formulas.h"
#include "plot/plot.h"

namespace plot {

bool exact_guard = true;

namespace {

int pixel_of(const Extended& v) {
    return static_cast<int>(v.round_to_integer());
}

// Whether v, whose nearest integer is `pixel`, lies within the margin of a half (see near_half).
bool within_margin(long double v, int pixel, std::int32_t scale) {
    // The margin's constants as doubles: loaded as such, where 80-bit loads cost several cycles.
    long double const margin =
        static_cast<long double>(1e-9) + static_cast<long double>(1e-14) * std::abs(static_cast<std::int64_t>(scale));
    return 0.5L - std::fabs(v - pixel) < margin;
}

// The native value's pixel, or the exact one where the guard finds the value too close to a half.
// The native rounding is taken first, and only its remainder is tested: a few cycles per site.
template <class Exact>
int guarded(long double v, std::int32_t scale, Exact exact) {
    int const pixel = round_to_pixel(v);
    if (exact_guard && within_margin(v, pixel, scale))
        return exact();
    return pixel;
}

}  // namespace

bool near_half(long double v, std::int32_t scale) {
    return within_margin(v, round_to_pixel(v), scale);
}

int exact::curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    return pixel_of(curve_value<Extended>(static_cast<double>(column_x<Extended>(i, last)), height));
}

int exact::dot_column(std::int32_t j, std::int32_t count, std::int32_t last) {
    return pixel_of(Extended(dot_column_value<Extended>(j, count, last)));
}

int exact::red_row(std::int32_t j, std::int32_t count, std::int32_t height) {
    return pixel_of(red_row_value<Extended>(j, count, height));
}

int exact::blue_row(std::int32_t j, std::int32_t height) {
    return pixel_of(blue_row_value<Extended>(j, height));
}

}  // namespace plot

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

// The curve's row through long double and the guard: where the estimate leaves it in doubt.
int native_curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    auto const x = static_cast<double>(column_x<long double>(i, last));
    return guarded(curve_value<long double>(x, height), height, [=] { return exact::curve_row(i, last, height); });
}

}  // namespace

double T_estimate(double x) {
    if (x >= half_pi_estimate)
        return 0.0;
    double const z = x * x;
    return horner(cos_terms, z) / horner(sinc_terms, z);
}

}  // namespace plot

void curve_rows(std::int32_t first, std::int32_t last, std::int32_t height, std::span<int> rows) {
    // Error of the estimate v of (1 - T(x)) * ymax against the exact value, with |x| <= 1.9:
    // its x is within 3 ulps of the design's (1.3e-15), which moves x cot x by at most pi/2
    // times that; T_estimate adds under 5e-15 (T's own rounding to double included); the
    // product's rounding adds 2 ulps of ymax. That is under 1e-14 per unit of ymax. Where v
    // lies within half a pixel, less twice a slack a hundred times that, of its nearest row,
    // the exact value rounds to that row too; elsewhere the native arithmetic and the guard
    // decide, as at every other rounding site.
    constexpr double slack = 1e-12;
    auto const h = static_cast<double>(height);
    double const within = 0.5 - (2 * slack * (std::fabs(h) + 1));
    constexpr std::size_t block = 256;
    std::array<double, block> v;  // NOLINT(cppcoreguidelines-pro-type-member-init): each is written before it is read
    for (std::size_t at = 0; at < rows.size(); at += block) {
        std::size_t const n = std::min(block, rows.size() - at);
        std::int64_t const i0 = std::int64_t{first} + static_cast<std::int64_t>(at);
        // Independent columns in straight-line doubles: the compiler runs several at once.
        for (std::size_t k = 0; k < n; ++k) {
            double const x = static_cast<double>(i0 + static_cast<std::int64_t>(k)) * plot::x_range_estimate / last;
            v[k] = (1.0 - plot::T_estimate(x)) * h;
        }
        for (std::size_t k = 0; k < n; ++k) {
            auto const i = static_cast<std::int32_t>(i0 + static_cast<std::int64_t>(k));
            long long const row = std::llrint(v[k]);
            bool const sure = last > 0 && i >= 0 && std::fabs(v[k] - static_cast<double>(row)) < within;
            rows[at + k] = sure ? static_cast<int>(row) : plot::native_curve_row(i, last, height);
        }
    }
}

int curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    int row = 0;
    curve_rows(i, last, height, std::span<int>(&row, 1));
    return row;
}

int dot_column(std::int32_t j, std::int32_t count, std::int32_t last) {
    return plot::guarded(plot::dot_column_value<long double>(j, count, last), last,
                         [=] { return plot::exact::dot_column(j, count, last); });
}

int red_row(std::int32_t j, std::int32_t count, std::int32_t height) {
    return plot::guarded(plot::red_row_value<long double>(j, count, height), height,
                         [=] { return plot::exact::red_row(j, count, height); });
}

int blue_row(std::int32_t j, std::int32_t height) {
    return plot::guarded(plot::blue_row_value<long double>(j, height), height,
                         [=] { return plot::exact::blue_row(j, height); });
}
