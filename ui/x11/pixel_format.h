// How our 0xAARRGGBB pixels become the pixel values of an X visual: masks for true and
// direct colour, a palette of allocated cells for the rest. Names no X type, so it can be
// tested without a server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/gfx/color.h"

namespace forms::x11 {

struct PixelFormat {
    int depth = 24;
    int bits_per_pixel = 32;  // 8, 16, 24 or 32
    int scanline_pad = 32;    // bits a row is padded to
    bool msb_first = false;   // the server's image byte order
    // Channel masks for a TrueColor or DirectColor visual; all zero for an indexed one.
    std::uint32_t red_mask = 0xFF0000;
    std::uint32_t green_mask = 0x00FF00;
    std::uint32_t blue_mask = 0x0000FF;

    // An indexed visual's cells: the colour asked for and the cell the server gave.
    struct Cell {
        gfx::Pixel colour;
        std::uint32_t value;
    };
    std::vector<Cell> palette;

    [[nodiscard]] bool indexed() const { return red_mask == 0 && green_mask == 0 && blue_mask == 0; }
    // Whether pixels can be laid out in it at all: 8, 16, 24 or 32 bits per pixel, rows
    // padded to 8, 16 or 32 bits (what the protocol allows; a server may say anything).
    [[nodiscard]] bool usable() const;
    // Whether our pixels can be shown as they are, with no conversion: 32 bits with the usual
    // masks, in the byte order of the client (not only of a little-endian one).
    [[nodiscard]] bool native() const;
    [[nodiscard]] std::size_t bytes_per_line(int width) const;

    // The pixel value that shows `colour`: each channel rounded to the visual's precision,
    // or the palette's cell nearest to it.
    [[nodiscard]] std::uint32_t value(gfx::Pixel colour) const;
    // Writes n pixels in the server's layout at dst (bytes_per_line(n) bytes at most).
    void convert(const gfx::Pixel* src, int n, std::uint8_t* dst) const;
};

// One channel of 8 bits at the precision of `mask`, rounded to the nearest step.
std::uint32_t scale_to_mask(std::uint32_t channel, std::uint32_t mask);

}  // namespace forms::x11
