// The rounding sites: the native value, rounded, and the guard that sends a value too close to
// a half to the exact arithmetic.
#include "plot/pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "plot/estimate.h"
#include "plot/exact/pixels.h"
#include "plot/formulas.h"

namespace plot {

bool exact_guard = true;

namespace {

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

// The curve's row through long double and the guard: where the estimate leaves it in doubt.
int native_curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    auto const x = static_cast<double>(column_x<long double>(i, last));
    return guarded(curve_value<long double>(x, height), height, [=] { return exact::curve_row(i, last, height); });
}

}  // namespace

bool near_half(long double v, std::int32_t scale) {
    return within_margin(v, round_to_pixel(v), scale);
}

void curve_rows(std::int32_t first, std::int32_t last, std::int32_t height, std::span<int> rows) {
    double const within = sure_within(height);
    constexpr std::size_t block = 256;
    std::array<double, block> v;  // NOLINT(cppcoreguidelines-pro-type-member-init): each is written before it is read
    for (std::size_t at = 0; at < rows.size(); at += block) {
        std::size_t const n = std::min(block, rows.size() - at);
        std::int64_t const i0 = std::int64_t{first} + static_cast<std::int64_t>(at);
        curve_estimates(static_cast<std::int32_t>(i0), last, height, std::span(v).first(n));
        for (std::size_t k = 0; k < n; ++k) {
            auto const i = static_cast<std::int32_t>(i0 + static_cast<std::int64_t>(k));
            long long const row = std::llrint(v[k]);
            bool const sure = last > 0 && i >= 0 && std::fabs(v[k] - static_cast<double>(row)) < within;
            rows[at + k] = sure ? static_cast<int>(row) : native_curve_row(i, last, height);
        }
    }
}

int curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    int row = 0;
    curve_rows(i, last, height, std::span<int>(&row, 1));
    return row;
}

int dot_column(std::int32_t j, std::int32_t count, std::int32_t last) {
    return guarded(dot_column_value<long double>(j, count, last), last,
                   [=] { return exact::dot_column(j, count, last); });
}

int red_row(std::int32_t j, std::int32_t count, std::int32_t height) {
    return guarded(red_row_value<long double>(j, count, height), height,
                   [=] { return exact::red_row(j, count, height); });
}

int blue_row(std::int32_t j, std::int32_t height) {
    return guarded(blue_row_value<long double>(j, height), height, [=] { return exact::blue_row(j, height); });
}

}  // namespace plot
