// The program's icon: a 32 x 32, 16-colour picture of a tiny plot, compiled into the program.
// The desktop's PNG renderings of it are written from the same pixels (desktop/icon_png.cpp).
#pragma once

#include <vector>

#include "ui/gfx/bitmap.h"

namespace app {

inline constexpr int icon_size = 32;

// The icon's pixels, 0xAARRGGBB row by row: alpha 255 in the picture and 0 (the whole pixel 0)
// where the desktop shows through. Every opaque pixel is one of the classic 16 colours.
// Lives for the whole run; not to be drawn on.
gfx::PixelView icon();

// The icon at size x size, 8-bit RGBA row by row, for the files that carry it (the theme's
// PNGs, the Windows .ico). Each output pixel takes the average of the icon's area it covers,
// colour weighted by alpha: at multiples of 32 that repeats each icon pixel into a square
// block, keeping the 16-colour picture exact; at 16 and 48 it blends instead of dropping or
// doubling pixels unevenly.
std::vector<unsigned char> icon_rgba(int size);

}  // namespace app
