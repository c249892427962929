// The rounding sites recomputed in Extended, from the formulas written once in formulas.h.
#include "plot/exact/pixels.h"

#include "plot/exact/extended.h"
#include "plot/formulas.h"

namespace plot::exact {

namespace {

// Halves go to the even pixel, so 2.5 gives 2 and 3.5 gives 4; the narrowing is unchecked, so the
// rounded value must fit an int.
int pixel_of(const Extended& v) {
    return static_cast<int>(v.round_to_integer());
}

}  // namespace

int curve_row(std::int32_t i, std::int32_t last, std::int32_t height) {
    // The column's x is rounded to a double before the curve formula takes it; keeping all 64 bits
    // could move a value near a half to another row.
    return pixel_of(curve_value<Extended>(static_cast<double>(column_x<Extended>(i, last)), height));
}

int dot_column(std::int32_t j, std::int32_t count, std::int32_t last) {
    return pixel_of(Extended(dot_column_value<Extended>(j, count, last)));
}

int red_row(std::int32_t j, std::int32_t count, std::int32_t height) {
    return pixel_of(red_row_value<Extended>(j, count, height));
}

int blue_row(std::int32_t j, std::int32_t height) {
    return pixel_of(blue_row_value<Extended>(j, height));
}

}  // namespace plot::exact
