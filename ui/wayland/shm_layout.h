// Our pixels in the byte layout of wl_shm's XRGB8888, which is little-endian by definition,
// whatever the client's own byte order.
#pragma once

#include "ui/gfx/bitmap.h"

namespace forms::wayland {

// Rewrites the pixels of `view` in place, each a 0xAARRGGBB word in this client's byte order,
// as XRGB8888 lays them out: bytes B, G, R, then the unused one, from the lowest address. On a
// little-endian client they already are; on a big-endian one each word is byte-swapped. Only
// the first `width` pixels of each row are touched.
void to_xrgb8888(const gfx::PixelView& view);

}  // namespace forms::wayland
