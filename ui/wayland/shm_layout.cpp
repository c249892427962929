// Our pixels into XRGB8888's little-endian layout: a byte swap on big-endian clients only.
#include "ui/wayland/shm_layout.h"

#include <bit>
#include <cstdint>

namespace forms::wayland {

void to_xrgb8888(const gfx::PixelView& view) {
    if constexpr (std::endian::native == std::endian::big) {
        for (int y = 0; y < view.height; ++y) {
            gfx::Pixel* const row = view.row(y);
            for (int x = 0; x < view.width; ++x) {
                std::uint32_t const p = row[x];
                row[x] = (p >> 24) | ((p >> 8) & 0xFF00u) | ((p << 8) & 0xFF0000u) | (p << 24);
            }
        }
    }
}

}  // namespace forms::wayland
