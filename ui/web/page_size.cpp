// The canvas's device size and positions on it, bounded whatever the browser reports.
#include "ui/web/page_size.h"

#include <algorithm>
#include <cmath>

namespace forms::web {

namespace {

// `v` rounded half up as JavaScript's Math.round does, within 0 to largest_side; 0 for NaN.
int side(double v) {
    if (!(v > 0))
        return 0;
    return static_cast<int>(std::min(std::floor(v + 0.5), static_cast<double>(largest_side)));
}

}  // namespace

Size device_size(const PageBox& box) {
    double const ratio = std::isnan(box.ratio) || box.ratio <= 0 ? 1.0 : std::clamp(box.ratio, 0.5, 8.0);
    int const width = side(box.css_width * ratio);
    int const height = side(box.css_height * ratio);
    int const device_width = side(box.device_width);
    int const device_height = side(box.device_height);
    if (device_width > 0 && device_height > 0 && std::abs(device_width - width) <= 1 &&
        std::abs(device_height - height) <= 1)
        return {device_width, device_height};
    return {width, height};
}

int to_device(double css, double css_extent, int device_extent) {
    int const extent = std::clamp(device_extent, 0, largest_side);
    if (!(css_extent > 0 && std::isfinite(css_extent)))
        return std::isnan(css) ? 0
                               : static_cast<int>(std::clamp(std::trunc(css), -1.0 * largest_side, 1.0 * largest_side));
    // The fraction first: a product of a huge position and the extent would overflow to
    // infinity. On the canvas the pixel is one of its own, whatever the rounding.
    double const v = std::floor(css / css_extent * extent);
    if (std::isnan(v))
        return 0;
    if (css >= 0 && css < css_extent && extent > 0)
        return static_cast<int>(std::min(v, extent - 1.0));
    return static_cast<int>(std::clamp(v, -1.0 * largest_side, 1.0 * largest_side));
}

}  // namespace forms::web
