// Converting our pixels into a visual's pixel values.
#include "ui/x11/pixel_format.h"

#include <bit>
#include <limits>

namespace forms::x11 {

std::uint32_t scale_to_mask(std::uint32_t channel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    int const shift = std::countr_zero(mask);
    std::uint32_t const top = mask >> shift;
    return ((channel * top + 127) / 255) << shift;
}

bool PixelFormat::native() const {
    // Our pixels are 32-bit words in this client's byte order, which the server's must match.
    return bits_per_pixel == 32 && msb_first == (std::endian::native == std::endian::big) && red_mask == 0xFF0000 &&
           green_mask == 0x00FF00 && blue_mask == 0x0000FF;
}

bool PixelFormat::usable() const {
    bool const pixel = bits_per_pixel == 8 || bits_per_pixel == 16 || bits_per_pixel == 24 || bits_per_pixel == 32;
    return pixel && (scanline_pad == 8 || scanline_pad == 16 || scanline_pad == 32);
}

std::size_t PixelFormat::bytes_per_line(int width) const {
    auto const bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bits_per_pixel);
    auto const pad = static_cast<std::size_t>(scanline_pad);
    return (bits + pad - 1) / pad * pad / 8;
}

std::uint32_t PixelFormat::value(gfx::Pixel colour) const {
    std::uint32_t const r = (colour >> 16) & 0xFF;
    std::uint32_t const g = (colour >> 8) & 0xFF;
    std::uint32_t const b = colour & 0xFF;
    if (!indexed())
        return scale_to_mask(r, red_mask) | scale_to_mask(g, green_mask) | scale_to_mask(b, blue_mask);
    // Only the program's few colours are in the palette; anything else gets the nearest.
    std::uint32_t best = 0;
    long best_distance = std::numeric_limits<long>::max();
    for (Cell const& c : palette) {
        long const dr = static_cast<long>((c.colour >> 16) & 0xFF) - r;
        long const dg = static_cast<long>((c.colour >> 8) & 0xFF) - g;
        long const db = static_cast<long>(c.colour & 0xFF) - b;
        long const d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = c.value;
        }
    }
    return best;
}

void PixelFormat::convert(const gfx::Pixel* src, int n, std::uint8_t* dst) const {
    if (n <= 0)
        return;
    // A plot has long runs of one colour: remember the last conversion.
    gfx::Pixel last = ~src[0];
    std::uint32_t v = 0;
    int const bytes = bits_per_pixel / 8;
    for (int i = 0; i < n; ++i, dst += bytes) {
        if (src[i] != last) {
            last = src[i];
            v = value(last);
        }
        for (int k = 0; k < bytes; ++k) {
            int const byte = msb_first ? bytes - 1 - k : k;
            dst[k] = static_cast<std::uint8_t>(v >> (8 * byte));
        }
    }
}

}  // namespace forms::x11
