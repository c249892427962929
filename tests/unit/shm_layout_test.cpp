// Our pixels in wl_shm's XRGB8888 layout: the same bytes in memory on every client, little- or
// big-endian, and nothing past a row's width touched.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "ui/wayland/shm_layout.h"

TEST(ShmLayout, XrgbIsBlueGreenRedThenTheSpareByteFromTheLowestAddress) {
    // Two rows of two pixels in a stride of three: the third of each row is not the view's.
    std::array<gfx::Pixel, 6> memory = {0xFF102030, 0x00FF0000, 0xAABBCCDD, 0x000000FF, 0xFFF0F0F0, 0x11223344};
    forms::wayland::to_xrgb8888(gfx::PixelView{memory.data(), 2, 2, 3});
    using Bytes = std::array<std::uint8_t, 4>;
    struct Case {
        std::size_t index;
        Bytes bytes;
    };
    for (Case const c : {Case{0, {0x30, 0x20, 0x10, 0xFF}},
                         {1, {0x00, 0x00, 0xFF, 0x00}},
                         {3, {0xFF, 0x00, 0x00, 0x00}},
                         {4, {0xF0, 0xF0, 0xF0, 0xFF}}}) {
        Bytes shown{};
        std::memcpy(shown.data(), &memory.at(c.index), shown.size());
        EXPECT_EQ(shown, c.bytes) << "pixel " << c.index;
    }
    // Beyond the width the words are as they were.
    EXPECT_EQ(memory[2], 0xAABBCCDDu);
    EXPECT_EQ(memory[5], 0x11223344u);
}
