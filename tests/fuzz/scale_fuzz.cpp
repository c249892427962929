// TPLOT_SCALE as the environment hands it over (text up to its first NUL), and what the scale
// it gives does to every length and coordinate: taken only from 0.5 to 8, refused in one
// short line otherwise, and scaled exactly without overflow for any length.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "app/scale_override.h"
#include "ui/forms/scale.h"
#include "ui/forms/words.h"

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

// What scaling any length and coordinate at `s` must give; UBSan watches the arithmetic.
void check_scaled(forms::Scale s, std::int64_t coordinate) {
    for (int const length : {0, 1, 2, 862, 720, 65535, INT_MAX / 8, INT_MAX - 7, INT_MAX, INT_MIN + 1, INT_MIN,
                             static_cast<int>(coordinate)}) {
        int const r = forms::scaled(length, s);
        check(length == 0 ? r == 0 : length > 0 ? r >= 1 : r <= -1);
        check(length == INT_MIN || forms::scaled(-length, s) == -r);
        // Within half a pixel of the real product where it fits.
        double const exact = static_cast<double>(length) * s.value();
        if (std::abs(exact) < 1e9 && length != 0)
            check(std::abs(r - exact) <= 0.5 + 1e-6 || std::abs(r) == 1);
    }
    int const p = forms::device_pixel(coordinate, 256, s);
    double const exact = static_cast<double>(coordinate) / 256.0 * s.value();
    if (std::abs(exact) < 1e9)
        check(p <= exact + 1e-6 && p > exact - 1 - 1e-6);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string const value(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    auto const read = app::read_scale_override(value.c_str());
    std::int64_t coordinate = 0;
    std::memcpy(&coordinate, data, std::min(size, sizeof coordinate));
    if (auto const* scale = std::get_if<std::optional<forms::Scale>>(&read)) {
        // Taken, or unset: the screen's scale holds.
        check(scale->has_value() ? (*scale)->valid() : value.empty());
        if (*scale)
            check_scaled(**scale, coordinate);
    } else {
        // The line said: one, short, printable, nothing for the terminal to act on.
        std::string const line = forms::describe(std::get<forms::Failure>(read));
        check(!value.empty() && line.size() < 400);
        for (char const c : line)
            check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    }
    // Any decimal the reader takes, valid or not, as a scale the arithmetic must survive.
    if (auto const d = forms::parse_decimal(value); d && d->numerator > 0)
        check_scaled(*d, coordinate);
    return 0;
}
