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
// The system colours are the window system's where it has them (see set_system_colours),
// else the classic desktop's: button face RGB 240, 240, 240, window text black. Unknown
// system indices resolve to black.
std::int32_t ColorToRGB(TColor color);

namespace gfx {

// One pixel of our bitmaps and of the window surface: 0xAARRGGBB, always opaque, so it
// reads the same on a surface that ignores the top byte and on one that honours it.
using Pixel = std::uint32_t;

constexpr Pixel rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}

// The pixel that shows `color`.
Pixel to_pixel(TColor color);

// Where a window system has colours of its own for the system colour indices (the low byte
// of a system TColor), its backend hands them over here once at start: `source` returns the
// index's 0x00BBGGRR value. nullptr returns to the classic desktop's.
using SystemColours = std::int32_t (*)(int index);
void set_system_colours(SystemColours source);

}  // namespace gfx
