// The page's sizes as the browser reports them, in the program's pixels: the canvas's device
// size for its CSS size and the device-pixel ratio, the scale that ratio is, and a mouse
// position on it. Plain arithmetic
// on whatever numbers the browser hands over, with no Emscripten, so that the native build
// compiles (and fuzzes) it.
#pragma once

#include "ui/forms/backend.h"

namespace forms::web {

// What the browser says of the canvas: its CSS size, devicePixelRatio, and its own count of
// the device pixels it covers (devicePixelContentBoxSize), 0 where it gives none. Any number,
// NaN and infinities among them.
struct PageBox {
    double css_width = 0;
    double css_height = 0;
    double ratio = 1;
    double device_width = 0;
    double device_height = 0;
};

// The largest canvas side taken: beyond every browser's canvas, and small enough that a
// bitmap's pixel count never overflows.
inline constexpr int largest_side = 1 << 20;

// The canvas's size in device pixels: the CSS size times the ratio, the ratio bounded as
// scale_of bounds it, or the browser's device count where it agrees with that to rounding. It does
// not under emulation (DevTools' device toolbar, a phone profile), where it is the CSS size.
// Each side is 0 (a CSS size that is no number or not positive) to largest_side.
[[nodiscard]] Size device_size(const PageBox& box);

// The scale devicePixelRatio stands for, CSS pixels being the design's: the ratio taken within
// the desktop's scales (0.5 to 8: a larger one would cost the renderer gigabytes; one that is
// no number is 1), as the fraction of the smallest denominator within a millionth of it, since
// the browsers' ratios are fractions held in floating point (Firefox's 60 over a whole number,
// Chromium's zoom factors in single precision: 110 % is 1.100000023841858), else the nearest
// with a denominator up to 1000. Always valid.
[[nodiscard]] Scale scale_of(double ratio);

// A position `css` CSS pixels along an extent of `css_extent` CSS pixels, as the device pixel
// it falls in on an extent of `device_extent` (>= 0) device pixels; where the CSS extent is no
// positive number, the position taken as device pixels. Within -largest_side to
// largest_side, outside the canvas where the position is (a release off it).
[[nodiscard]] int to_device(double css, double css_extent, int device_extent);

}  // namespace forms::web
