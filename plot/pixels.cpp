// The rounding sites: the native value, the guard's test, and the exact recomputation.
#include "plot/pixels.h"

#include <cmath>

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

int curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    // T's extended tangent costs about a hundred nanoseconds, seven times the double one,
    // which is within a few units in the last place of it (under 1e-15 here). The row is
    // estimated in doubles, whose own rounding adds under 3e-16 per unit of ymax. Where the
    // estimate lies within half a pixel, less twice a slack a thousand times those errors,
    // of its nearest row, the exact value rounds to that row too; elsewhere the guard decides.
    constexpr double slack = 1e-12;
    auto const x = static_cast<double>(plot::column_x<long double>(i, last));
    if (x > 0 && static_cast<long double>(x) < plot::half_pi) {
        double const v = (1.0 - x / std::tan(x)) * height;
        long const row = std::lrint(v);
        if (std::fabs(v - static_cast<double>(row)) < 0.5 - (2 * slack * (std::fabs(static_cast<double>(height)) + 1)))
            return static_cast<int>(row);
    }
    return plot::guarded(plot::curve_value<long double>(x, height), height,
                         [=] { return plot::exact::curve_row(i, last, height); });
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
