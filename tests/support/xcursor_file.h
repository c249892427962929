// Xcursor files for the tests, written as a theme would ship them: a table of image chunks,
// each of one colour, so that a test can tell which image was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t xcursor_image_type = 0xfffd0002;

// An image chunk: its nominal size, sides, hotspot, the colour of all its pixels and its type.
struct CursorChunk {
    std::uint32_t size;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t hot_x = 0;
    std::uint32_t hot_y = 0;
    std::uint32_t colour = 0xff000000;
    std::uint32_t type = xcursor_image_type;
};

// Writes `v` little-endian at `at`, growing `b` where it is shorter.
void put32(Bytes& b, std::size_t at, std::uint32_t v);
// A well-formed Xcursor file of `chunks`, in this order in its table, each chunk after the table.
Bytes xcursor(const std::vector<CursorChunk>& chunks);
// Where the table's entry `i` is, and where the chunk it points to begins.
std::size_t xcursor_entry(std::size_t i);
std::uint32_t xcursor_chunk(const Bytes& b, std::size_t i);

}  // namespace test_support
