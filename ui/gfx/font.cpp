// Glyph lookup in a bitmap font, and UTF-8 decoding.
#include "ui/gfx/font.h"

#include <algorithm>
#include <cstddef>

namespace gfx {

// The binary search needs `chars` ascending. A character's index there also places its glyph in
// `bits`: with 9x18 cells a row takes 2 bytes, so index 3 starts at byte 3 * 2 * 18 = 108.
const std::uint8_t* BitmapFont::glyph(char32_t c) const {
    auto const at = std::lower_bound(chars.begin(), chars.end(), c);
    if (at == chars.end() || *at != c)
        return nullptr;
    auto const index = static_cast<std::size_t>(at - chars.begin());
    return bits.data() + index * static_cast<std::size_t>(row_bytes()) * static_cast<std::size_t>(height);
}

const std::uint8_t* BitmapFont::glyph_or_replacement(char32_t c) const {
    const std::uint8_t* const g = glyph(c);
    return g != nullptr ? g : glyph(replacement_character);
}

char32_t next_code_point(std::string_view& text) {
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char const lead = byte(0);
    // The sequence's length and the smallest value it may encode (anything less is overlong).
    std::size_t length = 1;
    char32_t minimum = 0;
    char32_t c = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        c = lead & 0x07u;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        c = lead & 0x0Fu;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        // C0 and C1 could only begin overlong forms, so they fall to the branch below with the
        // stray continuation bytes and F5 to FF.
        minimum = 0x80;
        c = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        text.remove_prefix(1);
        return replacement_character;
    }
    // Checked before the loop, which would otherwise read past the end of the view.
    if (text.size() < length) {
        text.remove_prefix(1);
        return replacement_character;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead is dropped, so the byte that broke the sequence is decoded afresh: E2 41
        // 42 gives U+FFFD, then A, then B.
        if ((byte(i) & 0xC0u) != 0x80u) {
            text.remove_prefix(1);
            return replacement_character;
        }
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (byte(i) & 0x3Fu);
    }
    // F4 90 80 80 passes the lead test but yields 0x110000.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        text.remove_prefix(1);
        return replacement_character;
    }
    text.remove_prefix(length);
    return c;
}

int code_points(std::string_view text) {
    int n = 0;
    // Ends because each call removes at least one byte; the caller's view is a separate copy and
    // stays whole.
    while (!text.empty()) {
        next_code_point(text);
        ++n;
    }
    return n;
}

}  // namespace gfx
