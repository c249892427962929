// The screen's scale: how many device pixels stand for one pixel of the form's design, which
// is drawn at 96 DPI. Kept as an exact fraction, since every system states its scale as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace forms {

struct Scale {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;  // > 0

    // The scales the program takes: 0.5 to 8, both included. Others are refused where they
    // are read, so a scale handed to a backend is always one of these.
    [[nodiscard]] constexpr bool valid() const {
        return denominator > 0 && 2 * numerator >= denominator && numerator <= 8 * denominator;
    }
    [[nodiscard]] constexpr double value() const {
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    // Equal as fractions, for every pair of terms (compared in full width).
    friend bool operator==(Scale a, Scale b);
};

// A designed length or place in device pixels at scale s: the nearest device pixel, a half
// rounded away from zero, as Windows' MulDiv rounds; a negative value as its opposite. A
// positive length stays at least 1 pixel, and results beyond int are clamped. Exact for
// every length and every scale of non-negative numerator: nothing overflows. Every scaled
// size and place in the program goes through here.
[[nodiscard]] int scaled(int length, Scale s);

// A length of `length` device pixels at scale `from` as device pixels at scale `to`: the same
// length in design pixels, which need not be whole, rounded as scaled() rounds. Exact wherever
// the reduced terms' products fit in 63 bits, as they do for every scale a system states
// (DPI / 96, 120ths, whole factors); beyond that the nearest in long double.
[[nodiscard]] int rescaled(int length, Scale from, Scale to);

// A coordinate given in 1/`fraction`ths of a design pixel (Wayland's 24.8 fixed point: 256)
// as the device pixel it lies in: rounded down, for negative coordinates too; clamped to int.
[[nodiscard]] int device_pixel(std::int64_t coordinate, std::int64_t fraction, Scale s);

// A plain decimal number ("2", "1.5", "144.0", ".5") as an exact fraction; nothing for
// anything else: empty text, signs, exponents, spaces, a second point, more than 9 digits
// after the point, or more than 9 before it.
[[nodiscard]] std::optional<Scale> parse_decimal(std::string_view text);

}  // namespace forms
