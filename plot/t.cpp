// The function the window is about: T(x) = x / tan(x), cut to 0 from pi/2 on, natively.
#include "plot/formulas.h"
#include "plot/plot.h"

double T(double x) {
    return plot::T_in<long double>(x);
}
