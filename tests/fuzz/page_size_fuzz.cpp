// What a browser may say of the page's canvas (any doubles for its CSS size, devicePixelRatio
// and device box; any mouse position): the device size the program takes is within what a
// bitmap can count, follows the ratio as the desktop's scales bound it, the ratio's scale is a
// valid one near it, and a position lands within the bounds said.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/web/page_size.h"

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

double take(const std::uint8_t*& data, std::size_t& size) {
    double d = 0;
    std::size_t const k = size < sizeof d ? size : sizeof d;
    std::memcpy(&d, data, k);
    data += k;
    size -= k;
    return d;
}

// The ratio as the program bounds it.
double bounded(double ratio) {
    return std::isnan(ratio) || ratio <= 0 ? 1 : std::fmin(std::fmax(ratio, 0.5), 8);
}

void check_side(int side, double css, double ratio) {
    check(side >= 0 && side <= forms::web::largest_side);
    // Within a pixel of the CSS size at the bounded ratio, where that is a size in range
    // (the device box may differ from it by one).
    double const exact = css * bounded(ratio);
    if (exact >= 1 && exact < forms::web::largest_side - 2)
        check(std::fabs(side - exact) <= 1.5);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    forms::web::PageBox box;
    box.css_width = take(data, size);
    box.css_height = take(data, size);
    box.ratio = take(data, size);
    box.device_width = take(data, size);
    box.device_height = take(data, size);
    double const x = take(data, size);
    // The ratio's scale is one the program takes, as near as a denominator of 1000 gets.
    forms::Scale const scale = forms::web::scale_of(box.ratio);
    check(scale.valid() && scale.denominator <= 1000);
    check(std::fabs(scale.value() - bounded(box.ratio)) <= 0.0005 + 1e-12);
    forms::Size const s = forms::web::device_size(box);
    check_side(s.width, box.css_width, box.ratio);
    check_side(s.height, box.css_height, box.ratio);
    // A press anywhere, on the canvas of that size or on one the browser measures oddly.
    for (double const extent : {box.css_width, box.css_height, 0.0}) {
        int const p = forms::web::to_device(x, extent, s.width);
        check(p >= -forms::web::largest_side && p <= forms::web::largest_side);
        // On the canvas, a position within it lands on one of its pixels.
        if (extent > 0 && std::isfinite(extent) && x >= 0 && x < extent && s.width > 0)
            check(p >= 0 && p < s.width);
    }
    return 0;
}
