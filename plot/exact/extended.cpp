// Extended: each operation is SoftFloat's exact result rounded once to 64 bits; the tangent
// is a series in a wider SoftFloat, rounded once when its error bound allows.
#include "plot/exact/extended.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>

namespace plot::exact {

Extended::Extended(double d) {
    if (d == 0)
        return;
    int e = 0;
    double const f = std::frexp(std::fabs(d), &e);  // |d| = f 2^e, 0.5 <= f < 1, 53 bits
    m_negative = d < 0;
    m_mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
    m_exponent = e - 1;
}

Extended::Extended(std::int32_t i) {
    if (i == 0)
        return;
    auto const u = static_cast<std::uint64_t>(std::llabs(i));
    int const shift = std::countl_zero(u);
    m_negative = i < 0;
    m_mantissa = u << shift;
    m_exponent = 63 - shift;
}

Extended Extended::from_bits(bool negative, std::uint64_t mantissa, int exponent) {
    assert(mantissa >> 63 == 1);
    Extended r;
    r.m_negative = negative;
    r.m_mantissa = mantissa;
    r.m_exponent = exponent;
    return r;
}

SoftFloat Extended::soft() const {
    return {m_negative, m_mantissa, m_exponent - 63};
}

Extended Extended::of(const SoftFloat& s) {
    SoftFloat const r = s.rounded(64);
    if (r.is_zero())
        return {};
    return from_bits(r.negative(), r.leading64(), r.top());
}

Extended::operator double() const {
    if (m_mantissa == 0)
        return 0.0;
    SoftFloat const r = soft().rounded(53);
    double const magnitude = std::ldexp(static_cast<double>(r.leading64() >> 11), r.top() - 52);
    return r.negative() ? -magnitude : magnitude;
}

std::int64_t Extended::round_to_integer() const {
    assert(m_exponent < 62);
    std::uint64_t magnitude = 0;
    if (m_mantissa == 0 || m_exponent < -1) {
        magnitude = 0;  // below one half
    } else if (m_exponent == -1) {
        magnitude = m_mantissa == std::uint64_t{1} << 63 ? 0 : 1;  // one half goes to 0, more to 1
    } else {
        int const fraction_bits = 63 - m_exponent;
        std::uint64_t const fraction = m_mantissa & ((std::uint64_t{1} << fraction_bits) - 1);
        std::uint64_t const half = std::uint64_t{1} << (fraction_bits - 1);
        magnitude = m_mantissa >> fraction_bits;
        if (fraction > half || (fraction == half && (magnitude & 1) != 0))
            ++magnitude;
    }
    auto const r = static_cast<std::int64_t>(magnitude);
    return m_negative ? -r : r;
}

Extended operator+(const Extended& a, const Extended& b) {
    return Extended::of(add(a.soft(), b.soft(), 64));
}

Extended operator-(const Extended& a, const Extended& b) {
    return Extended::of(add(a.soft(), -b.soft(), 64));
}

Extended operator*(const Extended& a, const Extended& b) {
    return Extended::of(mul(a.soft(), b.soft(), 64));
}

Extended operator/(const Extended& a, const Extended& b) {
    return Extended::of(div(a.soft(), b.soft(), 64));
}

bool operator==(const Extended& a, const Extended& b) {
    if (a.m_mantissa == 0 || b.m_mantissa == 0)
        return a.m_mantissa == b.m_mantissa;
    return a.m_negative == b.m_negative && a.m_exponent == b.m_exponent && a.m_mantissa == b.m_mantissa;
}

bool operator<(const Extended& a, const Extended& b) {
    if (a == b)
        return false;
    if (a.m_mantissa == 0)
        return !b.m_negative;
    if (b.m_mantissa == 0)
        return a.m_negative;
    if (a.m_negative != b.m_negative)
        return a.m_negative;
    bool const smaller_magnitude =
        a.m_exponent != b.m_exponent ? a.m_exponent < b.m_exponent : a.m_mantissa < b.m_mantissa;
    return smaller_magnitude != a.m_negative;
}

namespace {

// pi/2 to 768 bits after the point, rounded down: within 2^-768 of pi/2.
const SoftFloat& half_pi_768() {
    static SoftFloat const c = SoftFloat::from_hex(
        "1921fb54442d18469898cc51701b839a252049c1114cf98e804177d4c76273644a29410f31c6809bbdf2a33679a748636605614dbe4be"
        "286e9fc26adadaa3848bc90b6aecc4bcfd8de89885d34c6fdad617feb96de80d6fdbdc70d7f6b5133f4b",
        -768);
    return c;
}

}  // namespace

// With u = 2^-bits, each SoftFloat operation below errs by at most u relatively.
//  - Reduction: x = k pi/2 + r with k the nearest integer to x 2/pi (as a double estimates it),
//    so |r| < 0.8. x - k c is exact; c's error adds |k| 2^-768, which the assert keeps under
//    u |r|; rounding adds u: r errs by 2u at most. sin and cos move by at most that relatively
//    (|r cot r| <= 1, |r tan r| < 0.83).
//  - Series: the terms t_n = t_(n-1) r^2 / (2n(2n+1)) (for cos, / ((2n-1) 2n)) carry 3n u; they
//    fall in size, so each partial sum lies between the limit and the first term, and the
//    remainder after the last term taken is below the first term left out, which the stopping
//    rule puts under u |r| (sin) or u (cos). Summing N terms adds N u |r| and N u. With
//    sin r >= 0.89 |r| and cos r >= 0.69, sin errs by (1.13 N + 3.6) u and cos by (1.45 N + 5.4)
//    u relatively, and their quotient by (2.6 N + 10) u, under 2^9 u for the N < 160 asserted.
SoftFloat tan_approximation(const Extended& x, int bits) {
    assert(std::fabs(static_cast<double>(x)) < 1024 && bits >= 128);
    if (x == Extended())
        return {};
    auto const k = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(x) * 0.6366197723675814));
    SoftFloat const kc =
        mul(SoftFloat(k < 0, static_cast<std::uint64_t>(std::llabs(k)), 0), half_pi_768(), SoftFloat::exact);
    SoftFloat const reduced = add(x.soft(), -kc, SoftFloat::exact);
    assert(k == 0 || reduced.top() >= 10 - 768 + bits);
    SoftFloat const r = reduced.rounded(bits);
    SoftFloat const r2 = mul(r, r, bits);

    SoftFloat sin_r = r;
    SoftFloat term = r;
    int terms = 0;
    for (std::uint64_t n = 1;; ++n, ++terms) {
        term = -div(mul(term, r2, bits), SoftFloat(false, 2 * n * (2 * n + 1), 0), bits);
        if (term.top() < r.top() - bits)
            break;
        sin_r = add(sin_r, term, bits);
    }
    SoftFloat cos_r(false, 1, 0);
    term = cos_r;
    for (std::uint64_t n = 1;; ++n, ++terms) {
        term = -div(mul(term, r2, bits), SoftFloat(false, (2 * n - 1) * 2 * n, 0), bits);
        if (term.top() < -bits)
            break;
        cos_r = add(cos_r, term, bits);
    }
    assert(terms < 160);
    // tan(r + k pi/2) is tan r for even k, -cot r for odd.
    return k % 2 == 0 ? div(sin_r, cos_r, bits) : -div(cos_r, sin_r, bits);
}

// Ziv's way: an approximation y within 2^(9 - bits) of tan x relatively lies within
// 2^(top(y) + 11 - bits) of it. Rounding is monotone, so where both ends of that interval
// round to the same Extended, tan x does too. Otherwise tan x lies close to a midpoint of two
// Extended values, and a wider approximation decides: tan of a nonzero rational is irrational,
// never a midpoint itself, and 80-bit arguments need little more than 128 bits.
Extended tan(const Extended& x) {
    if (x == Extended())
        return x;
    SoftFloat y;
    for (int const bits : {128, 256, 512}) {
        y = tan_approximation(x, bits);
        SoftFloat const err(false, 1, y.top() + 11 - bits);
        Extended const lo = Extended::of(add(y, -err, SoftFloat::exact));
        if (lo == Extended::of(add(y, err, SoftFloat::exact)))
            return lo;
    }
    return Extended::of(y);  // within 2^-500 of a midpoint: none such is known
}

}  // namespace plot::exact
