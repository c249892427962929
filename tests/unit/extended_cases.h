// Constructed cases of the exact arithmetic with their answers, worked out once by MPFR:
// the unit tests check Extended and the guard against them on every architecture, and the
// MPFR tests (native build only) check them against MPFR again, so the table cannot drift.
#pragma once

#include <cstdint>
#include <iomanip>
#include <ostream>

#include "plot/exact/extended.h"

namespace plot::exact {

// How a test failure shows an Extended: by its fields, as a table entry is written.
inline void PrintTo(const Extended& e, std::ostream* os) {
    *os << "{" << (e.negative() ? "true" : "false") << ", 0x" << std::hex << std::uppercase << std::setw(16)
        << std::setfill('0') << e.mantissa() << std::dec << ", " << e.exponent() << "}";
}

}  // namespace plot::exact

namespace cases {

// The operation a case names ('+', '-', '*', anything else '/') applied to its operands.
inline plot::exact::Extended apply(char op, const plot::exact::Extended& a, const plot::exact::Extended& b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

// An Extended by its fields: (-1)^negative * mantissa * 2^(exponent - 63); mantissa 0 is zero.
struct Bits {
    bool negative;
    std::uint64_t mantissa;
    int exponent;
};

inline plot::exact::Extended extended(Bits b) {
    return b.mantissa == 0 ? plot::exact::Extended()
                           : plot::exact::Extended::from_bits(b.negative, b.mantissa, b.exponent);
}

constexpr std::uint64_t one = std::uint64_t{1} << 63;

// a op b rounded to 64 bits, ties to even; op is one of + - * /.
struct Arithmetic {
    const char* what;
    char op;
    Bits a, b, result;
};

inline constexpr Arithmetic arithmetic[] = {
    {"1 + 2^-64 is a tie: to the even 1", '+', {false, one, 0}, {false, one, -64}, {false, one, 0}},
    {"1 + 2^-64 + 2^-127 is past the tie", '+', {false, one, 0}, {false, one + 1, -64}, {false, one + 1, 0}},
    {"(1 + 2^-63) + 2^-64 ties up to the even", '+', {false, one + 1, 0}, {false, one, -64}, {false, one + 2, 0}},
    {"1 - 2^-65 is a tie across the binade: to 1", '-', {false, one, 0}, {false, one, -65}, {false, one, 0}},
    {"1 - 2^-64 is exact below the binade", '-', {false, one, 0}, {false, one, -64}, {false, ~std::uint64_t{0}, -1}},
    {"1 - 2^-300 rounds to 1", '-', {false, one, 0}, {false, one, -300}, {false, one, 0}},
    {"1 - (2^-64 + 2^-300) rounds below", '-', {false, one, 0}, {false, one + 1, -64}, {false, ~std::uint64_t{0}, -1}},
    {"-1 + 2^-300 rounds to -1", '+', {true, one, 0}, {false, one, -300}, {true, one, 0}},
    {"cancellation to one bit", '-', {false, one + 1, 0}, {false, one, 0}, {false, one, -63}},
    {"x - x is +0", '-', {true, 0xC90FDAA22168C235, 1}, {true, 0xC90FDAA22168C235, 1}, {false, 0, 0}},
    {"the largest mantissa plus its last half carries",
     '+',
     {false, ~std::uint64_t{0}, 0},
     {false, one, -64},
     {false, one, 1}},
    {"(1 + 2^-32)^2 is a tie: to the even",
     '*',
     {false, one + (one >> 32), 0},
     {false, one + (one >> 32), 0},
     {false, one + (one >> 31), 0}},
    {"(1 + 2^-32 + 2^-63)^2 is past the tie",
     '*',
     {false, one + (one >> 32) + 1, 0},
     {false, one + (one >> 32) + 1, 0},
     {false, 0x8000000100000003, 0}},
    {"the largest mantissa squared",
     '*',
     {false, ~std::uint64_t{0}, 0},
     {false, ~std::uint64_t{0}, 0},
     {false, 0xFFFFFFFFFFFFFFFE, 1}},
    {"a product's sign",
     '*',
     {true, 0xC90FDAA22168C235, 1},
     {false, 0x999999999999999A, 0},
     {true, 0xF146398F5B4A82A7, 1}},
    {"1 / 3", '/', {false, one, 0}, {false, 0xC000000000000000, 1}, {false, 0xAAAAAAAAAAAAAAAB, -2}},
    {"2 / 3", '/', {false, one, 1}, {false, 0xC000000000000000, 1}, {false, 0xAAAAAAAAAAAAAAAB, -1}},
    {"1 / (2^64 - 1)", '/', {false, one, 0}, {false, ~std::uint64_t{0}, 63}, {false, one + 1, -64}},
    {"pi / 55, the dots' step",
     '/',
     {false, 0xC90FDAA22168C235, 1},
     {false, 0xDC00000000000000, 5},
     {false, 0xE9F68564397E8E34, -5}},
    {"-1 / pi", '/', {true, one, 0}, {false, 0xC90FDAA22168C235, 1}, {true, 0xA2F9836E4E44152A, -2}},
};

// tan(x) rounded to 64 bits, ties to even.
struct Tangent {
    const char* what;
    Bits x, tan;
};

inline constexpr Tangent tangents[] = {
    {"1", {false, one, 0}, {false, 0xC75922E5F71D2DC5, 0}},
    {"the double nearest pi/2, below it", {false, 0xC90FDAA22168C000, 0}, {false, 0xE814B3E18E6DA706, 53}},
    {"the Extended below pi/2", {false, 0xC90FDAA22168C234, 0}, {false, 0xA686780675D73F75, 63}},
    {"pi/2 rounded to Extended lies above it", {false, 0xC90FDAA22168C235, 0}, {true, 0x8A51E04DAABDA35F, 65}},
    {"pi rounded to Extended", {false, 0xC90FDAA22168C235, 1}, {false, 0xECE675D1FC8F8CBB, -65}},
    {"3 pi/2 rounded", {false, 0x96CBE3F9990E91A8, 2}, {true, 0x971E224F6C0521C6, 62}},
    {"636 pi/2 rounded, below 1000", {false, 0xF9C1B1956580213E, 9}, {false, 0xE723232D6BDD2868, -56}},
    {"near 1000", {false, 0xF9DDEFBC9E7D6A7E, 9}, {false, 0xF1D964FA7834DD9C, -2}},
    {"-0.5", {true, one, -1}, {true, 0x8BDA7ADF9A3A5219, -1}},
    {"2^-40, where tan x - x is far below the last bit", {false, one, -40}, {false, one, -40}},
    {"2^-1000", {false, one, -1000}, {false, one, -1000}},
    {"near a midpoint (1e-7 units)", {false, 0xB89BA175B12E2677, -32}, {false, 0xB89BA175B12E2677, -32}},
    {"near a midpoint, a double", {false, 0x990838FA8928D800, 0}, {false, 0xA27AC7B38B67D2B2, 1}},
    {"near a midpoint (4e-7 units)", {false, 0x933FE488BC8F8676, -4}, {false, 0x9380FBCB2E0B1969, -4}},
    {"near a midpoint (1e-6 units)", {false, 0xEB94D4C25C2BD137, -29}, {false, 0xEB94D4C25C2BD17A, -29}},
    {"near a midpoint (1e-6 units), below 1/4", {false, 0xB450600364B1485A, -2}, {false, 0xBC287218460806A3, -2}},
    {"near a midpoint, a double above 1", {false, 0xB55E3F2295FF6800, 0}, {false, 0xCE573936FA504828, 2}},
};

// A rounding site of a click at a size where its exact value lies within 1e-9 px of a half,
// found by searching all sizes up to 4096 x 4096 (the curve), ymax up to 2^24 (the red dots)
// and beyond (the blue ones). A dot's column never comes near a half: px is j xmax / 33 but
// for rounding, whose fraction stays 1/66 away from one.
struct Boundary {
    enum class Site { Curve, Red, Blue } site;
    std::int32_t k;      // the column i, or the dot pair j
    std::int32_t last;   // xmax for the curve, npoints for the dots
    std::int32_t scale;  // ymax
    int pixel;           // the exact pixel
};

using enum Boundary::Site;
inline constexpr Boundary boundaries[] = {
    {Curve, 292, 751, 2360, 438},    {Curve, 404, 1043, 952, 175},       {Curve, 1328, 1689, 201, 175},
    {Curve, 28, 1955, 2058, 0},      {Curve, 194, 2047, 1923, 21},       {Curve, 407, 3554, 353, 6},
    {Curve, 2061, 2816, 3282, 2405}, {Curve, 1845, 2833, 897, 504},      {Red, 3, 55, 2755064, 2465610},
    {Red, 6, 55, 3793498, 3600188},  {Blue, 11, 55, 42781604, 41543621}, {Blue, 3, 55, 122925461, 109882665},
};

}  // namespace cases
