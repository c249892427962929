// Binary floating point in software, at any precision: each sum, product and quotient is
// formed exactly and rounded once, to nearest with ties to even. The engine under Extended
// and its tangent; slow, and only used where a pixel is recomputed exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace plot::exact {

class SoftFloat {
public:
    // A precision that rounds no sum or difference: add gives the exact result.
    static constexpr int exact = 1 << 30;

    SoftFloat() = default;  // zero
    // (-1)^negative * m * 2^exponent, exactly.
    SoftFloat(bool negative, std::uint64_t m, int exponent);
    // A non-negative integer in hexadecimal digits (no prefix), times 2^exponent.
    static SoftFloat from_hex(const char* digits, int exponent);

    [[nodiscard]] bool is_zero() const { return m_limbs.empty(); }
    [[nodiscard]] bool negative() const { return m_negative; }
    // The power of two of the leading bit: 2^top() <= |value| < 2^(top() + 1). Not for zero.
    [[nodiscard]] int top() const;
    // The leading 64 bits with the leading bit at bit 63, for a value of at most 64
    // significant bits (one rounded to 64 or fewer); 0 for zero.
    [[nodiscard]] std::uint64_t leading64() const;

    SoftFloat operator-() const;
    // The nearest value of at most `bits` significant bits (bits >= 1), ties to the even one.
    [[nodiscard]] SoftFloat rounded(int bits) const;

    // Each is the exact result rounded to `bits` significant bits, ties to even; div needs a
    // divisor other than zero. An exact zero result is +0.
    friend SoftFloat add(const SoftFloat& a, const SoftFloat& b, int bits);
    friend SoftFloat mul(const SoftFloat& a, const SoftFloat& b, int bits);
    friend SoftFloat div(const SoftFloat& a, const SoftFloat& b, int bits);

    // Values are kept in one form (odd mantissa, +0), so equal values compare equal.
    friend bool operator==(const SoftFloat&, const SoftFloat&) = default;

private:
    using Limbs = std::vector<std::uint32_t>;
    // Rounds (-1)^negative * (m + f) * 2^exponent to `bits`, where f is 0, or some fraction
    // strictly between 0 and 1 when `inexact` (what a division's remainder leaves).
    static SoftFloat make(bool negative, Limbs m, int exponent, bool inexact, int bits);

    bool m_negative = false;
    int m_exponent = 0;  // value = mantissa * 2^m_exponent
    Limbs m_limbs;       // the mantissa, least significant limb first: odd, or empty for zero
};

}  // namespace plot::exact
