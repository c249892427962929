// The bitmap fonts compiled into the program: the public-domain misc-fixed fonts of
// xfonts-base (6x13, 9x18, 10x20), converted at build time by fonts/pcf_font. Library
// tplot_fonts; only what draws text links it.
#pragma once

#include "ui/gfx/font.h"

namespace gfx {

// The tallest embedded font whose cell is at most `pixels` high; the smallest one where
// none is that small. Each has ASCII, Latin-1, Latin Extended-A, common punctuation and
// U+FFFD.
const BitmapFont& embedded_font(int pixels);

// All of them, by cell height, smallest first (written by fonts/pcf_font).
extern const BitmapFont embedded_fonts_by_height[];
extern const int embedded_font_count;

}  // namespace gfx
