// A visual's pixel format as the server describes it (its depth, bits per pixel, padding,
// byte order and channel masks, any of them odd), and our pixels converted to it: every
// value within its bits, every row within the bytes bytes_per_line says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/x11/pixel_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16)
        return 0;
    forms::x11::PixelFormat f;
    f.bits_per_pixel = data[0];
    f.scanline_pad = data[1];
    if (!f.usable())
        return 0;  // refused at start-up
    f.msb_first = (data[2] & 1) != 0;
    f.depth = data[3] % 33;
    std::memcpy(&f.red_mask, data + 4, 4);
    std::memcpy(&f.green_mask, data + 8, 4);
    std::memcpy(&f.blue_mask, data + 12, 4);
    if (f.indexed())
        f.palette = {{0xFFFFFFFF, 1}, {0xFF000000, 0}, {0xFFFF0000, 2}};
    std::vector<gfx::Pixel> pixels;
    for (std::size_t i = 16; i + 4 <= size; i += 4) {
        gfx::Pixel p = 0;
        std::memcpy(&p, data + i, 4);
        pixels.push_back(p);
    }
    auto const n = static_cast<int>(pixels.size());
    std::vector<std::uint8_t> row(f.bytes_per_line(n));
    f.convert(pixels.data(), n, row.data());
    std::uint64_t const within = f.bits_per_pixel == 32 ? 0xFFFFFFFFull : (1ull << f.bits_per_pixel) - 1;
    for (gfx::Pixel const p : pixels)
        if (f.value(p) > within && !f.indexed() && (f.red_mask | f.green_mask | f.blue_mask) <= within)
            std::abort();
    return 0;
}
