// The exact arithmetic, used only where a native value lies too close to a half for the
// machine's long double to decide its pixel (about once in 10^9 values: arithmetic in software
// is far slower). There the pixel is recomputed as the design fixes it, in Extended.
#pragma once

#include <cstdint>

namespace plot::exact {

// The four rounding sites of pixels.h, always through Extended: slow, what the guard falls
// back on.
int curve_row(std::int32_t i, std::int32_t last, std::int32_t height);
int dot_column(std::int32_t j, std::int32_t count, std::int32_t last);
int red_row(std::int32_t j, std::int32_t count, std::int32_t height);
int blue_row(std::int32_t j, std::int32_t height);

}  // namespace plot::exact
