// SoftFloat: unsigned integers of 32-bit limbs underneath (portable to every compiler the
// program is built with, none of them needing a 128-bit type), rounding in one place.
#include "plot/exact/soft_float.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

namespace plot::exact {

namespace {

using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& a) {
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

int bit_length(const Limbs& a) {
    return a.empty() ? 0 : static_cast<int>(32 * (a.size() - 1) + std::bit_width(a.back()));
}

bool test_bit(const Limbs& a, int n) {
    auto const limb = static_cast<std::size_t>(n / 32);
    return limb < a.size() && ((a[limb] >> (n % 32)) & 1U) != 0;
}

// Whether any of the bits below bit n is set.
bool any_below(const Limbs& a, int n) {
    auto const whole = std::min(static_cast<std::size_t>(n / 32), a.size());
    for (std::size_t k = 0; k < whole; ++k)
        if (a[k] != 0)
            return true;
    return whole < a.size() && n % 32 != 0 && (a[whole] & ((1U << (n % 32)) - 1)) != 0;
}

Limbs shift_left(const Limbs& a, int n) {
    if (a.empty())
        return a;
    auto const limbs = static_cast<std::size_t>(n / 32);
    int const bits = n % 32;
    Limbs r(limbs + a.size() + 1, 0);
    for (std::size_t k = 0; k < a.size(); ++k) {
        std::uint64_t const v = static_cast<std::uint64_t>(a[k]) << bits;
        r[k + limbs] |= static_cast<std::uint32_t>(v);
        r[k + limbs + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    trim(r);
    return r;
}

// a / 2^n, the bits shifted out dropped.
Limbs shift_right(const Limbs& a, int n) {
    auto const limbs = static_cast<std::size_t>(n / 32);
    if (limbs >= a.size())
        return {};
    int const bits = n % 32;
    Limbs r(a.size() - limbs, 0);
    for (std::size_t k = 0; k < r.size(); ++k) {
        std::uint64_t v = a[k + limbs];
        if (k + limbs + 1 < a.size())
            v |= static_cast<std::uint64_t>(a[k + limbs + 1]) << 32;
        r[k] = static_cast<std::uint32_t>(v >> bits);
    }
    trim(r);
    return r;
}

int compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t k = a.size(); k-- > 0;)
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    return 0;
}

Limbs sum(const Limbs& a, const Limbs& b) {
    Limbs r(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k + 1 < r.size(); ++k) {
        carry += (k < a.size() ? a[k] : 0U) + static_cast<std::uint64_t>(k < b.size() ? b[k] : 0U);
        r[k] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    r.back() = static_cast<std::uint32_t>(carry);
    trim(r);
    return r;
}

// a - b, for a >= b.
Limbs difference(const Limbs& a, const Limbs& b) {
    Limbs r(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        std::int64_t v = static_cast<std::int64_t>(a[k]) - (k < b.size() ? b[k] : 0U) - borrow;
        borrow = v < 0 ? 1 : 0;
        v += borrow << 32;
        r[k] = static_cast<std::uint32_t>(v);
    }
    trim(r);
    return r;
}

Limbs product(const Limbs& a, const Limbs& b) {
    Limbs r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += static_cast<std::uint64_t>(a[i]) * b[j] + r[i + j];
            r[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(r);
    return r;
}

// The quotient a / b (b not zero), rounded down; `inexact` says whether a remainder was left.
// A one-limb divisor, which the tangent's series divides by, goes limb by limb; any other
// bit by bit.
Limbs quotient(const Limbs& a, const Limbs& b, bool& inexact) {
    Limbs q(a.size(), 0);
    if (b.size() == 1) {
        std::uint64_t rem = 0;
        for (std::size_t k = a.size(); k-- > 0;) {
            rem = (rem << 32) | a[k];
            q[k] = static_cast<std::uint32_t>(rem / b[0]);
            rem %= b[0];
        }
        inexact = rem != 0;
        trim(q);
        return q;
    }
    Limbs rem;
    for (int n = bit_length(a); n-- > 0;) {
        rem = shift_left(rem, 1);
        if (test_bit(a, n)) {
            if (rem.empty())
                rem.push_back(0);
            rem[0] |= 1U;
        }
        if (compare(rem, b) >= 0) {
            rem = difference(rem, b);
            q[static_cast<std::size_t>(n / 32)] |= 1U << (n % 32);
        }
    }
    inexact = !rem.empty();
    trim(q);
    return q;
}

Limbs limbs_of(std::uint64_t m) {
    Limbs r{static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    trim(r);
    return r;
}

}  // namespace

SoftFloat::SoftFloat(bool negative, std::uint64_t m, int exponent) {
    *this = make(negative, limbs_of(m), exponent, false, exact);
}

SoftFloat SoftFloat::from_hex(const char* digits, int exponent) {
    Limbs m;
    for (std::size_t k = std::strlen(digits); k-- > 0;) {
        char const c = digits[k];
        std::uint32_t const d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        auto const n = std::strlen(digits) - 1 - k;  // the digit's place, from the right
        if (n / 8 >= m.size())
            m.push_back(0);
        m[n / 8] |= d << (4 * (n % 8));
    }
    return make(false, m, exponent, false, exact);
}

int SoftFloat::top() const {
    assert(!is_zero());
    return m_exponent + bit_length(m_limbs) - 1;
}

std::uint64_t SoftFloat::leading64() const {
    assert(bit_length(m_limbs) <= 64);
    Limbs const m = shift_left(m_limbs, 64 - bit_length(m_limbs));
    std::uint64_t r = 0;
    for (std::size_t k = m.size(); k-- > 0;)
        r = (r << 32) | m[k];
    return r;
}

SoftFloat SoftFloat::operator-() const {
    SoftFloat r = *this;
    r.m_negative = !is_zero() && !m_negative;
    return r;
}

SoftFloat SoftFloat::rounded(int bits) const {
    return make(m_negative, m_limbs, m_exponent, false, bits);
}

SoftFloat SoftFloat::make(bool negative, Limbs m, int exponent, bool inexact, int bits) {
    trim(m);
    SoftFloat r;
    if (m.empty())
        return r;
    if (inexact) {
        // The value lies strictly between m and m + 1 units. With m given at least bits + 2
        // bits, every rounding boundary (a midpoint between neighbours of `bits` bits) is a
        // multiple of 4 units, so m + 1/2 lies between the same two boundaries as the value
        // and rounds the same.
        assert(bits < exact);
        int const grow = std::max(0, bits + 2 - bit_length(m));
        m = shift_left(m, grow + 1);
        m[0] |= 1U;
        exponent -= grow + 1;
    }
    int const length = bit_length(m);
    if (length > bits) {
        int const drop = length - bits;
        bool const half = test_bit(m, drop - 1);
        bool const beyond_half = any_below(m, drop - 1);
        m = shift_right(m, drop);
        exponent += drop;
        if (half && (beyond_half || test_bit(m, 0))) {
            m = sum(m, {1});
            if (bit_length(m) > bits) {  // carried into a new leading bit: m is 2^bits
                m = shift_right(m, 1);
                ++exponent;
            }
        }
    }
    // One form for each value: the mantissa odd.
    int zeros = 0;
    while (!test_bit(m, zeros))
        ++zeros;
    r.m_limbs = shift_right(m, zeros);
    r.m_exponent = exponent + zeros;
    r.m_negative = negative;
    return r;
}

SoftFloat add(const SoftFloat& a, const SoftFloat& b, int bits) {
    if (a.is_zero())
        return b.rounded(bits);
    if (b.is_zero())
        return a.rounded(bits);
    bool const a_leads = a.top() >= b.top();
    SoftFloat const& big = a_leads ? a : b;
    SoftFloat small = a_leads ? b : a;
    if (bits < SoftFloat::exact) {
        // A small operand far below the big one's last bit and below its rounding boundaries
        // (multiples of 2^g, also in the binade below) moves the sum strictly between big and
        // a neighbour multiple of 2^g, as any value of its sign under 2^g would: one such
        // stands in for it, which keeps the alignment short.
        int const g = std::min(big.m_exponent, big.top() - 1 - bits);
        if (small.top() + 1 <= g)
            small = SoftFloat(small.m_negative, 1, g - 1);
    }
    int const exponent = std::min(big.m_exponent, small.m_exponent);
    SoftFloat::Limbs const mb = shift_left(big.m_limbs, big.m_exponent - exponent);
    SoftFloat::Limbs const ms = shift_left(small.m_limbs, small.m_exponent - exponent);
    if (big.m_negative == small.m_negative)
        return SoftFloat::make(big.m_negative, sum(mb, ms), exponent, false, bits);
    int const order = compare(mb, ms);
    if (order == 0)
        return {};
    return order > 0 ? SoftFloat::make(big.m_negative, difference(mb, ms), exponent, false, bits)
                     : SoftFloat::make(small.m_negative, difference(ms, mb), exponent, false, bits);
}

SoftFloat mul(const SoftFloat& a, const SoftFloat& b, int bits) {
    if (a.is_zero() || b.is_zero())
        return {};
    return SoftFloat::make(a.m_negative != b.m_negative, product(a.m_limbs, b.m_limbs), a.m_exponent + b.m_exponent,
                           false, bits);
}

SoftFloat div(const SoftFloat& a, const SoftFloat& b, int bits) {
    assert(!b.is_zero());
    if (a.is_zero())
        return {};
    // Enough bits in the dividend for a quotient of bits + 2 bits, whose remainder then only
    // says whether anything is left.
    int const shift = std::max(0, bit_length(b.m_limbs) + bits + 2 - bit_length(a.m_limbs));
    bool inexact = false;
    SoftFloat::Limbs q = quotient(shift_left(a.m_limbs, shift), b.m_limbs, inexact);
    return SoftFloat::make(a.m_negative != b.m_negative, std::move(q), a.m_exponent - shift - b.m_exponent, inexact,
                           bits);
}

}  // namespace plot::exact
