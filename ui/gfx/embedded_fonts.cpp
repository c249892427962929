// Picks an embedded font by height.
#include "ui/gfx/embedded_fonts.h"

#include <algorithm>

namespace gfx {

const BitmapFont& embedded_font(int pixels) {
    int best = 0;
    for (int i = 1; i < embedded_font_count; ++i)
        if (embedded_fonts_by_height[i].height <= pixels)
            best = i;
    return embedded_fonts_by_height[best];
}

ZoomedFont nearest_embedded_font(std::int64_t numerator, std::int64_t denominator) {
    constexpr std::int64_t most_zoom = max_zoom;
    std::int64_t const den = std::max<std::int64_t>(denominator, 1);
    std::int64_t const tallest = embedded_fonts_by_height[embedded_font_count - 1].height;
    // Bounded first, so that every product below stays far inside 64 bits.
    std::int64_t const num = std::clamp<std::int64_t>(numerator, 0, tallest * most_zoom * den);
    ZoomedFont best{&embedded_fonts_by_height[0], 1};
    std::int64_t best_off = -1;  // |height * den - num|, the distance times den
    std::int64_t best_height = 0;
    for (int i = 0; i < embedded_font_count; ++i) {
        BitmapFont const& f = embedded_fonts_by_height[i];
        std::int64_t const h = f.height;
        // The two whole factors around the wanted height; the nearer counts.
        std::int64_t const below = i == 0 ? 1 : std::clamp<std::int64_t>(num / (h * den), 1, most_zoom);
        for (std::int64_t k : {below, i == 0 ? 1 : std::min(below + 1, most_zoom)}) {
            std::int64_t const off = h * k * den > num ? h * k * den - num : num - h * k * den;
            if (best_off < 0 || off < best_off || (off == best_off && h * k < best_height)) {
                best = {&f, static_cast<int>(k)};
                best_off = off;
                best_height = h * k;
            }
        }
    }
    return best;
}

}  // namespace gfx
