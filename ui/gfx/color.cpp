// Resolution of TColor values to plain colours and pixels.
#include "ui/gfx/color.h"

std::int32_t ColorToRGB(TColor color) {
    auto const value = static_cast<std::uint32_t>(color);
    if ((value & 0x80000000u) == 0)
        return static_cast<std::int32_t>(value & 0x00FFFFFFu);
    if ((value & 0xFFu) == 0x0F)
        return 0xF0F0F0;  // button face
    return 0x000000;      // window text (0x08), and any index we do not know
}

namespace gfx {

Pixel to_pixel(TColor color) {
    auto const bgr = static_cast<std::uint32_t>(ColorToRGB(color));
    return rgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace gfx
