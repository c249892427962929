// The program's icon: a 32 x 32, 16-colour picture of a tiny plot, compiled into the program.
// The desktop's PNG renderings of it are written from the same pixels (desktop/icon_png.cpp).
#pragma once

#include "ui/gfx/bitmap.h"

namespace app {

inline constexpr int icon_size = 32;

// The icon's pixels, 0xAARRGGBB row by row: alpha 255 in the picture and 0 (the whole pixel 0)
// where the desktop shows through. Every opaque pixel is one of the classic 16 colours.
// Lives for the whole run; not to be drawn on.
gfx::PixelView icon();

}  // namespace app
