// Our pixels in the layouts of X visuals: channels rounded to the nearest step, bytes in
// the server's order, rows padded, and indexed visuals by their nearest cell.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/x11/pixel_format.h"

using forms::x11::PixelFormat;

namespace {

PixelFormat true_colour(int depth, int bpp, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    PixelFormat f;
    f.depth = depth;
    f.bits_per_pixel = bpp;
    f.red_mask = r;
    f.green_mask = g;
    f.blue_mask = b;
    return f;
}

}  // namespace

TEST(PixelFormat, ChannelsAreRoundedToTheNearestStepOfEachMask) {
    struct Case {
        const char* what;
        PixelFormat format;
        gfx::Pixel colour;
        std::uint32_t value;
    };
    Case const cases[] = {
        {"24-bit face", true_colour(24, 32, 0xFF0000, 0xFF00, 0xFF), 0xFFF0F0F0, 0xF0F0F0},
        // 240 of 255 is 29.2 of 31 and 59.3 of 63.
        {"565 face", true_colour(16, 16, 0xF800, 0x07E0, 0x001F), 0xFFF0F0F0, 29u << 11 | 59u << 5 | 29u},
        {"565 white", true_colour(16, 16, 0xF800, 0x07E0, 0x001F), 0xFFFFFFFF, 0xFFFF},
        {"565 red", true_colour(16, 16, 0xF800, 0x07E0, 0x001F), 0xFFFF0000, 0xF800},
        {"555 blue", true_colour(15, 16, 0x7C00, 0x03E0, 0x001F), 0xFF0000FF, 0x001F},
        // 240 of 255 is 962.8 of 1023.
        {"30-bit face", true_colour(30, 32, 0x3FF00000, 0xFFC00, 0x3FF), 0xFFF0F0F0, 963u << 20 | 963u << 10 | 963u},
        {"BGR order", true_colour(24, 32, 0xFF, 0xFF00, 0xFF0000), 0xFF102030, 0x302010},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.format.value(c.colour), c.value) << c.what;
}

TEST(PixelFormat, AnIndexedVisualTakesTheNearestCellItWasGiven) {
    PixelFormat f = true_colour(8, 8, 0, 0, 0);
    f.palette = {{0xFFFFFFFF, 7}, {0xFF000000, 3}, {0xFFFF0000, 12}, {0xFF0000FF, 200}, {0xFFF0F0F0, 9}};
    EXPECT_EQ(f.value(0xFFF0F0F0), 9u);
    EXPECT_EQ(f.value(0xFF0000FF), 200u);
    EXPECT_EQ(f.value(0xFFE00000), 12u);  // not allocated: the nearest
    EXPECT_EQ(f.value(0xFF202020), 3u);
}

TEST(PixelFormat, RowsAreWrittenInTheServersByteOrderAndPadded) {
    gfx::Pixel const row[] = {0xFFFF0000, 0xFF0000FF, 0xFFFF0000};
    struct Case {
        const char* what;
        PixelFormat format;
        std::vector<std::uint8_t> bytes;
        std::size_t line;
    };
    PixelFormat msb = true_colour(16, 16, 0xF800, 0x07E0, 0x001F);
    msb.msb_first = true;
    PixelFormat packed = true_colour(24, 24, 0xFF0000, 0xFF00, 0xFF);
    PixelFormat indexed = true_colour(8, 8, 0, 0, 0);
    indexed.palette = {{0xFFFF0000, 4}, {0xFF0000FF, 5}};
    Case const cases[] = {
        {"565, least significant byte first",
         true_colour(16, 16, 0xF800, 0x07E0, 0x001F),
         {0x00, 0xF8, 0x1F, 0x00, 0x00, 0xF8},
         8},
        {"565, most significant byte first", msb, {0xF8, 0x00, 0x00, 0x1F, 0xF8, 0x00}, 8},
        {"24 bits packed in 3 bytes", packed, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}, 12},
        {"8-bit cells", indexed, {4, 5, 4}, 4},
    };
    for (auto const& c : cases) {
        std::vector<std::uint8_t> out(c.format.bytes_per_line(3), 0xAA);
        EXPECT_EQ(out.size(), c.line) << c.what;
        c.format.convert(row, 3, out.data());
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<long>(c.bytes.size())), c.bytes)
            << c.what;
    }
    EXPECT_FALSE(packed.native());
}

TEST(PixelFormat, NativeOnlyWhereTheServersBytesAreOurPixelsInMemory) {
    // Whichever byte order this client has: a format is native exactly when converting a row
    // into it writes the bytes the row already holds, so that it can be shown as it is. No
    // alpha: the top byte lies outside depth 24, and conversion writes it as 0.
    gfx::Pixel const row[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xF0F0F0, 0x102030};
    for (bool const msb_first : {false, true}) {
        for (std::uint32_t const red_mask : {0xFF0000u, 0x0000FFu}) {
            PixelFormat f = true_colour(24, 32, red_mask, 0xFF00, red_mask ^ 0xFF00FFu);
            f.msb_first = msb_first;
            std::vector<std::uint8_t> out(f.bytes_per_line(5));
            f.convert(row, 5, out.data());
            bool const same = std::memcmp(out.data(), row, sizeof row) == 0;
            EXPECT_EQ(f.native(), same) << "msb_first " << msb_first << ", red mask " << std::hex << red_mask;
        }
    }
    // One byte order of the two is this client's own.
    PixelFormat lsb = true_colour(24, 32, 0xFF0000, 0xFF00, 0xFF);
    PixelFormat msb = lsb;
    msb.msb_first = true;
    EXPECT_NE(lsb.native(), msb.native());
    EXPECT_EQ(msb.native(), std::endian::native == std::endian::big);
}
