// The program's icon: a tiny plot of T on a sheet of paper, drawn by our own canvas at each
// size asked for, so that every size is crisp rather than a scaling of another.
#pragma once

#include <array>
#include <vector>

#include "ui/gfx/bitmap.h"

namespace app {

// The sizes Windows asks an .ico for (16 to 256 at the scalings of 100 to 200 %, and the
// 256 px one of large views); the desktop's theme takes some of them too.
inline constexpr std::array<int, 8> icon_sizes = {16, 20, 24, 32, 40, 48, 64, 256};

// The size the window carries.
inline constexpr int icon_size = 32;

// The icon at size x size (at least 16), 0xAARRGGBB row by row: alpha 255 in the picture and 0
// (the whole pixel 0) where the desktop shows through. Every opaque pixel is black, white, dark
// grey, red or blue. The drawing, with its line width w = max(1, (size + 16) / 32): a sheet
// from w to size - 2w with a black border w wide, its shadow w below and to the right in dark
// grey; on the sheet, T over 0 <= x <= 0.6 pi as a line w wide from the top left down to the
// bottom and along it; over the curve, pairs of dots, blue above red, their outlines black.
std::vector<gfx::Pixel> draw_icon(int size);

// The 32 x 32 icon, drawn once; lives for the whole run; not to be drawn on.
gfx::ConstPixelView icon();

// draw_icon as 8-bit RGBA row by row, for the files that carry it (the theme's PNGs, the .ico).
std::vector<unsigned char> icon_rgba(int size);

}  // namespace app
