// TColor and the named colours the program uses; turns them into our pixels.
// Standard library only: no window system here.
#pragma once

#include <cstdint>

// A colour as the class library stores it: 0x00BBGGRR for a plain colour, or a
// system colour index with the top bit set (resolved by ColorToRGB).
enum TColor : std::int32_t {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clBlue = 0xFF0000,
    clWhite = 0xFFFFFF,
    clBtnFace = static_cast<std::int32_t>(0x8000000F),
    clWindowText = static_cast<std::int32_t>(0x80000008),
};

// Resolves a system colour to its plain 0x00BBGGRR value; plain colours pass as they are.
// The system colours are the classic desktop's: button face RGB 240, 240, 240, window text
// black; unknown system indices resolve to black. (A system's own colours reach the form
// through its backend.)
std::int32_t ColorToRGB(TColor color);

namespace gfx {

// One pixel of our bitmaps: 0xAARRGGBB, always opaque, so that it reads the same to a
// reader that ignores the top byte and to one that honours it.
using Pixel = std::uint32_t;

constexpr Pixel rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}

// The pixel that shows `color`.
Pixel to_pixel(TColor color);

}  // namespace gfx
