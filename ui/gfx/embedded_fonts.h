// The bitmap fonts compiled into the program: the public-domain misc-fixed fonts of
// xfonts-base (5x7, 6x13, 9x18, 10x20), converted at build time by fonts/pcf_font. Library
// tplot_fonts; only what draws text links it.
#pragma once

#include <cstdint>

#include "ui/gfx/font.h"

namespace gfx {

// The tallest embedded font whose cell is at most `pixels` high; the smallest one where
// none is that small. Each has ASCII, Latin-1, Latin Extended-A, common punctuation and
// U+FFFD.
const BitmapFont& embedded_font(int pixels);

// An embedded font and the whole factor it is drawn at (TCanvasFont's Zoom).
struct ZoomedFont {
    const BitmapFont* face = nullptr;
    int zoom = 1;
    [[nodiscard]] int width() const { return face->width * zoom; }
    [[nodiscard]] int height() const { return face->height * zoom; }
};

// The embedded font and whole factor (1 and up) whose cell height lies nearest to
// `numerator` / `denominator` pixels (denominator > 0); of two equally near, the lower, so
// that text never grows past a tie. Whole factors keep every glyph as sharp as at 1. The
// smallest font (5x7, for the scales below 1) is never zoomed: too coarse to magnify. Heights
// past max_zoom times the tallest font's count as that.
ZoomedFont nearest_embedded_font(std::int64_t numerator, std::int64_t denominator);

// All of them, by cell height, smallest first (written by fonts/pcf_font).
extern const BitmapFont embedded_fonts_by_height[];
extern const int embedded_font_count;

}  // namespace gfx
