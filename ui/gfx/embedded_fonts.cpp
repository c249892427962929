// Picks an embedded font by height.
#include "ui/gfx/embedded_fonts.h"

namespace gfx {

const BitmapFont& embedded_font(int pixels) {
    int best = 0;
    for (int i = 1; i < embedded_font_count; ++i)
        if (embedded_fonts_by_height[i].height <= pixels)
            best = i;
    return embedded_fonts_by_height[best];
}

}  // namespace gfx
