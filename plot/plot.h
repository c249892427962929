// The plot of T(x) = x / tan(x): the function, the three globals, and the background
// wipe; the click handler TForm1::tekenen (plot.cpp) draws the rest.
#pragma once

#include <cmath>
#include <cstdint>

// Largest pixel column and row of Image1, taken by wissen on every click; 0 until the first.
extern std::int32_t xmax;
extern std::int32_t ymax;
// Number of red and blue dot pairs.
extern std::int32_t npoints;

// x / tan(x) for x below pi/2 (the extended-precision constant), computed in extended
// precision and rounded to double; 0 from pi/2 on. T(0) is the limit, 1.
double T(double x);

// Takes Image1's size into xmax and ymax and paints columns 0 .. xmax-1, rows 0 .. ymax-1
// white; column xmax and row ymax keep what they held. The first call creates the bitmap.
void wissen();

// A real value as a pixel coordinate: nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
// Inline, so that the value stays in a register for the exact guard's look at what is left.
inline int round_to_pixel(long double v) {
    return static_cast<int>(std::lrint(v));
}
