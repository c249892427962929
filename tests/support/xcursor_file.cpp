// Xcursor files for the tests, as a theme would ship them.
#include "tests/support/xcursor_file.h"

namespace test_support {

// Assembles a cursor file in memory from 32-bit little-endian words written at absolute offsets,
// the buffer growing to fit. A 16-byte header comes first, then a table of 12-byte entries, then
// the chunks back to back; the writer and the reading helper find table entries through the same
// function, so they agree on the layout.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4)
        b.resize(at + 4);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes xcursor(const std::vector<CursorChunk>& chunks) {
    Bytes b;
    put32(b, 0, 0x72756358);  // "Xcur"
    put32(b, 4, 16);
    put32(b, 8, 0x10000);
    put32(b, 12, static_cast<std::uint32_t>(chunks.size()));
    std::size_t at = xcursor_entry(chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        CursorChunk const& c = chunks[i];
        put32(b, xcursor_entry(i), c.type);
        put32(b, xcursor_entry(i) + 4, c.size);
        // `at` still marks the chunk's first byte here, before the loops below advance it: with
        // two chunks the first begins at 16 + 2 * 12 = 40.
        put32(b, xcursor_entry(i) + 8, static_cast<std::uint32_t>(at));
        std::uint32_t const fields[] = {36, c.type, c.size, 1, c.width, c.height, c.hot_x, c.hot_y, 50};
        for (std::uint32_t f : fields) {
            put32(b, at, f);
            at += 4;
        }
        for (std::uint64_t p = 0; p < std::uint64_t{c.width} * c.height; ++p, at += 4)
            put32(b, at, c.colour);
    }
    return b;
}

std::size_t xcursor_entry(std::size_t i) {
    return 16 + 12 * i;
}

std::uint32_t xcursor_chunk(const Bytes& b, std::size_t i) {
    std::size_t const p = xcursor_entry(i) + 8;
    return static_cast<std::uint32_t>(b[p]) | static_cast<std::uint32_t>(b[p + 1]) << 8U |
           static_cast<std::uint32_t>(b[p + 2]) << 16U | static_cast<std::uint32_t>(b[p + 3]) << 24U;
}

}  // namespace test_support
