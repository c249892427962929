// The function the window is about: T(x) = x / tan(x), cut to 0 from pi/2 on.
#include <cmath>

#include "plot/constants.h"
#include "plot/plot.h"

double T(double x) {
    long double const xe = x;
    if (xe < plot::half_pi) {
        if (xe == 0)
            return 1.0;  // the limit; 0 / 0 would be an invalid operation
        return static_cast<double>(xe / std::tan(xe));
    }
    return 0.0;
}
