// Scaled sizes rounded to device pixels, and decimal numbers read as exact fractions.
#include "ui/forms/scale.h"

#include <algorithm>
#include <climits>

namespace forms {

namespace {
// Floor division for a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t const q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
}  // namespace

int scaled(int length, Scale s) {
    if (length == 0)
        return 0;
    std::int64_t const magnitude = length < 0 ? -static_cast<std::int64_t>(length) : length;
    // magnitude * n / d, the half rounded up: floor((2 * magnitude * n + d) / (2 * d)).
    std::int64_t const r =
        std::clamp<std::int64_t>(floor_div(2 * magnitude * s.numerator + s.denominator, 2 * s.denominator), 1, INT_MAX);
    return static_cast<int>(length < 0 ? -r : r);
}

int device_pixel(std::int64_t coordinate, std::int64_t fraction, Scale s) {
    return static_cast<int>(floor_div(coordinate * s.numerator, fraction * s.denominator));
}

std::optional<Scale> parse_decimal(std::string_view text) {
    constexpr int most_digits = 9;
    Scale out{0, 1};
    int before = 0;
    int after = 0;
    bool point = false;
    for (char const c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (++(point ? after : before) > most_digits)
                return std::nullopt;
            out.numerator = out.numerator * 10 + (c - '0');
            if (point)
                out.denominator *= 10;
        } else {
            return std::nullopt;
        }
    }
    if (before + after == 0)
        return std::nullopt;
    return out;
}

}  // namespace forms
