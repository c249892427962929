// The 80-bit extended type in software: sign, 64-bit mantissa, exponent; + - * / rounded
// correctly to nearest with ties to even, and a tangent correct to the last unit. The
// arithmetic the design fixes, exact on every machine, where the native long double is not.
#pragma once

#include <cstdint>

#include "plot/exact/soft_float.h"

namespace plot::exact {

// The exponent is an int, so nothing overflows, underflows or goes subnormal as the hardware
// type would at its 15-bit exponent's ends: the plot's values never come near them.
class Extended {
public:
    Extended() = default;               // +0
    explicit Extended(double d);        // exactly d, for finite d
    explicit Extended(std::int32_t i);  // exactly i
    // (-1)^negative * mantissa * 2^(exponent - 63); mantissa with bit 63 set.
    static Extended from_bits(bool negative, std::uint64_t mantissa, int exponent);

    // The nearest double, ties to even; for zero and values within double's normal range.
    explicit operator double() const;
    // The nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4); for |value| < 2^62.
    [[nodiscard]] std::int64_t round_to_integer() const;

    [[nodiscard]] bool negative() const { return m_negative; }
    [[nodiscard]] std::uint64_t mantissa() const { return m_mantissa; }  // 0 for zero
    [[nodiscard]] int exponent() const { return m_exponent; }            // of bit 63
    [[nodiscard]] SoftFloat soft() const;
    // The nearest Extended to s, ties to even.
    static Extended of(const SoftFloat& s);

    friend Extended operator+(const Extended& a, const Extended& b);
    friend Extended operator-(const Extended& a, const Extended& b);
    friend Extended operator*(const Extended& a, const Extended& b);
    friend Extended operator/(const Extended& a, const Extended& b);  // b not zero
    // By value: -0 equals +0.
    friend bool operator==(const Extended& a, const Extended& b);
    friend bool operator<(const Extended& a, const Extended& b);

private:
    bool m_negative = false;
    int m_exponent = 0;
    std::uint64_t m_mantissa = 0;
};

// tan(x) rounded to the nearest Extended, ties to even: correct to the last unit of the 64-bit
// mantissa. For |x| < 1024.
Extended tan(const Extended& x);

// tan(x) at `bits` significant bits (at least 128), with a relative error below 2^(9 - bits);
// what tan rounds, exposed so that its bound can be tested.
SoftFloat tan_approximation(const Extended& x, int bits);

}  // namespace plot::exact
