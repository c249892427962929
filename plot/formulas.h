// The plot's formulas, each written once for the arithmetic R that computes it: long double
// natively, Extended where a pixel is recomputed exactly. Reals<R> holds R's constants and its
// T; every step is the design's, in its order, with T's argument and result and px as doubles.
#pragma once

#include <cmath>
#include <cstdint>

#include "plot/constants.h"
#include "plot/exact/extended.h"
#include "plot/plot.h"

namespace plot {

// x / tan(x) below pi/2, 0 from there on; the limit 1 at 0, where the quotient is 0 / 0.
template <class R>
double T_in(double x);

template <class R>
struct Reals;

// Natively the function is the program's T itself.
template <>
struct Reals<long double> {
    static long double pi() { return plot::pi; }
    static long double half_pi() { return plot::half_pi; }
    static long double x_scale() { return plot::x_scale; }
    static long double x_range() { return plot::x_range; }
    static double T(double x) { return ::T(x); }
};

// The extended constants, bit for bit: pi and 1.2 rounded to 64 bits, their product rounded.
template <>
struct Reals<exact::Extended> {
    using Extended = exact::Extended;
    static Extended pi() { return Extended::from_bits(false, 0xC90FDAA22168C235, 1); }
    static Extended half_pi() { return Extended::from_bits(false, 0xC90FDAA22168C235, 0); }
    static Extended x_scale() { return Extended::from_bits(false, 0x999999999999999A, 0); }
    static Extended x_range() { return x_scale() * half_pi(); }
    static double T(double x) { return T_in<Extended>(x); }
};

template <class R>
double T_in(double x) {
    R const xe(x);
    if (xe < Reals<R>::half_pi()) {
        if (xe == R(0))
            return 1.0;
        using std::tan;
        return static_cast<double>(xe / tan(xe));
    }
    return 0.0;
}

// The x that pixel column i stands for, where column `last` (xmax) is the range's end.
template <class R>
R column_x(std::int32_t i, std::int32_t last) {
    return R(i) / R(last) * Reals<R>::pi() / R(2) * Reals<R>::x_scale();
}

// The curve's row before rounding, (1 - T(x)) * ymax, for the x of a column as a double.
template <class R>
R curve_value(double x, std::int32_t height) {
    return (R(1) - R(Reals<R>::T(x))) * R(height);
}

// Dot pair j's x: j pi / npoints.
template <class R>
R dot_x(std::int32_t j, std::int32_t count) {
    return R(j) * Reals<R>::pi() / R(count);
}

// Dot pair j's centre column before rounding, px, stored as a double.
template <class R>
double dot_column_value(std::int32_t j, std::int32_t count, std::int32_t last) {
    return static_cast<double>(dot_x<R>(j, count) * R(last) / Reals<R>::x_range());
}

// The red dot's row before rounding: (1 - T(xj) / (j pi)) * ymax.
template <class R>
R red_row_value(std::int32_t j, std::int32_t count, std::int32_t height) {
    double const t = Reals<R>::T(static_cast<double>(dot_x<R>(j, count)));
    return (R(1) - R(t) / (R(j) * Reals<R>::pi())) * R(height);
}

// The blue dot's row before rounding: (1 - 1 / (j pi)) * ymax.
template <class R>
R blue_row_value(std::int32_t j, std::int32_t height) {
    return (R(1) - R(1) / (R(j) * Reals<R>::pi())) * R(height);
}

}  // namespace plot
