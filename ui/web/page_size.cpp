// The canvas's device size, the ratio's scale and positions on the canvas, bounded whatever
// the browser reports.
#include "ui/web/page_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace forms::web {

namespace {

// `v` rounded half up as JavaScript's Math.round does, within 0 to largest_side; 0 for NaN.
int side(double v) {
    if (!(v > 0))
        return 0;
    return static_cast<int>(std::min(std::floor(v + 0.5), static_cast<double>(largest_side)));
}

double bounded(double ratio) {
    return std::isnan(ratio) || ratio <= 0 ? 1.0 : std::clamp(ratio, 0.5, 8.0);
}

}  // namespace

Scale scale_of(double ratio) {
    double const r = bounded(ratio);
    // n / d is within [0.5, 8] for every d: r * d lies in [d / 2, 8 d], whose ends round to
    // themselves or inwards.
    Scale best;
    double best_error = 1;
    for (std::int64_t d = 1; d <= 1000; ++d) {
        double const n = std::round(r * static_cast<double>(d));
        double const error = std::abs(n / static_cast<double>(d) - r);
        if (error < best_error) {
            best = {static_cast<std::int64_t>(n), d};
            best_error = error;
        }
        if (error <= 1e-6)
            break;
    }
    return best;
}

Size device_size(const PageBox& box) {
    double const ratio = bounded(box.ratio);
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
