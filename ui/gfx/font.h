// BitmapFont: a fixed-cell bitmap font as plain data, and the UTF-8 decoding text drawing
// relies on. Standard library only: no window system, no font files here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace gfx {

// Every glyph is one cell of `width` x `height` pixels; the baseline lies `ascent` rows
// below the cell's top. A glyph's rows are `row_bytes()` bytes each, top row first, the
// leftmost pixel in the most significant bit; a set bit is an inked pixel.
struct BitmapFont {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::span<const char32_t> chars;     // the code points it has, ascending
    std::span<const std::uint8_t> bits;  // their glyphs, in the same order

    [[nodiscard]] constexpr int row_bytes() const { return (width + 7) / 8; }
    // The rows of `c`'s glyph, or nullptr when the font lacks it.
    [[nodiscard]] const std::uint8_t* glyph(char32_t c) const;
    // The glyph drawn for `c`: its own, else U+FFFD's, else nullptr (a font without the
    // replacement character draws nothing for what it lacks).
    [[nodiscard]] const std::uint8_t* glyph_or_replacement(char32_t c) const;
};

// The largest whole factor text is drawn at (TCanvasFont::Zoom): far past any screen's scale,
// and small enough that a zoomed cell's size never nears int's limits.
constexpr int max_zoom = 64;

// U+FFFD, which stands for what cannot be shown.
constexpr char32_t replacement_character = 0xFFFD;

// Takes one code point off the front of UTF-8 `text` (which must not be empty) and returns
// it. A byte that does not start a well-formed sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF, a sequence cut short) is taken alone
// and returns U+FFFD, so malformed text still advances one byte at a time.
char32_t next_code_point(std::string_view& text);

// The number of code points next_code_point takes from `text`: its width in cells.
int code_points(std::string_view text);

}  // namespace gfx
