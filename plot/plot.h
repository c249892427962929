// The plot of T(x) = x / tan(x): the function, the three globals and the background wipe. The
// click handler TForm1::tekenen (plot.cpp) draws the rest, its pixels from pixels.h.
#pragma once

#include <cstdint>

// Largest pixel column and row of Image1, taken by wissen on every click; 0 until the first.
extern std::int32_t xmax;
extern std::int32_t ymax;
// Number of red and blue dot pairs.
extern std::int32_t npoints;

// x / tan(x) for x below pi/2 (the extended-precision constant), computed in the machine's
// long double and rounded to double; 0 from pi/2 on. T(0) is the limit, 1. The dots take it
// as it is; the curve asks it only where its estimate in doubles (estimate.h) is in doubt.
double T(double x);

// Takes Image1's size into xmax and ymax and paints columns 0 .. xmax-1, rows 0 .. ymax-1
// white; column xmax and row ymax keep what they held. The first call creates the bitmap.
void wissen();
