// Scaled sizes rounded to device pixels, and decimal numbers read as exact fractions.
#include "ui/forms/scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

namespace forms {

namespace {

// Products of a length and a scale's terms overflow 64 bits (a scale of nine decimals is
// a fraction of ten-digit terms), so they are formed in 128, as two halves: not every
// compiler the program is built with has a 128-bit integer.
struct Wide {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    friend bool operator==(Wide, Wide) = default;
};

Wide product(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t low = 0xFFFFFFFF;
    std::uint64_t const p00 = (a & low) * (b & low);
    std::uint64_t const p01 = (a & low) * (b >> 32);
    std::uint64_t const p10 = (a >> 32) * (b & low);
    std::uint64_t const p11 = (a >> 32) * (b >> 32);
    std::uint64_t const mid = (p00 >> 32) + (p01 & low) + (p10 & low);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & low)};
}

std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// A scale's denominator is positive; a zero is taken as 1 rather than divided by.
std::uint64_t divisor(Scale s) {
    return std::max<std::uint64_t>(magnitude(s.denominator), 1);
}

// m * s.numerator / s.denominator as a whole part and a remainder, the whole part saturated
// at `most`: beyond any size a window system takes, and far from overflowing what follows.
struct Quotient {
    std::uint64_t whole = 0;
    std::uint64_t remainder = 0;
};
constexpr std::uint64_t most = std::uint64_t{1} << 40;

Quotient times(std::uint64_t m, Scale s) {
    std::uint64_t const d = divisor(s);
    Wide const p = product(m, magnitude(s.numerator));
    if (p.hi == 0)
        return {std::min(p.lo / d, most), p.lo % d};
    // Long division, a bit at a time; the remainder stays below d < 2^63, so doubling it fits.
    std::uint64_t whole = 0;
    std::uint64_t r = 0;
    for (int bit = 127; bit >= 0; --bit) {
        r = (r << 1) | ((bit >= 64 ? p.hi >> (bit - 64) : p.lo >> bit) & 1);
        whole = std::min(whole << 1, most);
        if (r >= d) {
            r -= d;
            whole |= 1;
        }
    }
    return {std::min(whole, most), r};
}

// Floor division for a positive divisor.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t const q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

bool operator==(Scale a, Scale b) {
    return (a.numerator < 0) == (b.numerator < 0) && product(magnitude(a.numerator), magnitude(b.denominator)) ==
                                                         product(magnitude(b.numerator), magnitude(a.denominator));
}

int scaled(int length, Scale s) {
    if (length == 0)
        return 0;
    // The nearest pixel, a half rounded up: one more where the remainder is half or more.
    Quotient const q = times(magnitude(length), s);
    std::uint64_t const d = divisor(s);
    std::uint64_t const r = std::clamp<std::uint64_t>(q.whole + (q.remainder >= d - q.remainder ? 1 : 0), 1, INT_MAX);
    return length < 0 ? -static_cast<int>(r) : static_cast<int>(r);
}

int rescaled(int length, Scale from, Scale to) {
    // length * (to.numerator * from.denominator) / (to.denominator * from.numerator), as one
    // scale of reduced terms.
    std::uint64_t a = magnitude(to.numerator);
    std::uint64_t b = divisor(from);
    std::uint64_t c = divisor(to);
    std::uint64_t d = std::max<std::uint64_t>(magnitude(from.numerator), 1);
    std::uint64_t const g = std::gcd(a, d);
    std::uint64_t const h = std::gcd(b, c);
    a /= std::max<std::uint64_t>(g, 1);
    d /= std::max<std::uint64_t>(g, 1);
    b /= h;
    c /= h;
    Wide const n = product(a, b);
    Wide const m = product(c, d);
    constexpr auto fits = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (n.hi == 0 && m.hi == 0 && n.lo <= fits && m.lo <= fits)
        return scaled(length, Scale{static_cast<std::int64_t>(n.lo), static_cast<std::int64_t>(m.lo)});
    long double const r = std::round(static_cast<long double>(length) * to.numerator * from.denominator /
                                     (static_cast<long double>(to.denominator) * from.numerator));
    return static_cast<int>(std::clamp<long double>(r, INT_MIN + 1, INT_MAX));
}

int device_pixel(std::int64_t coordinate, std::int64_t fraction, Scale s) {
    // floor(c n / (f d)) is floor(floor(c n / d) / f) for positive f and d.
    Quotient const q = times(magnitude(coordinate), s);
    auto const whole = static_cast<std::int64_t>(q.whole);
    std::int64_t const in_pixels = coordinate >= 0 ? whole : -whole - (q.remainder != 0 ? 1 : 0);
    return static_cast<int>(
        std::clamp<std::int64_t>(floor_div(in_pixels, std::max<std::int64_t>(fraction, 1)), INT_MIN, INT_MAX));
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
