// The program's icon: our own picture of a tiny plot, drawn pixel by pixel in the classic
// 16-colour palette, compiled in so that the program reads no file for it.
#include "app/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace app {

namespace {

// One letter per pixel, row by row; '.' lets the desktop show through.
constexpr std::string_view art =
    "................................"
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkk.."
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwkd."
    ".kwkkkkwwwwwwwwwwwwwwwwwwwwwwkd."
    ".kwwwwwkkwwwwwwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwkkwwwwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwkwwwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwkwwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwwkwwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwwwkwwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwwwwkwwwwwwwwwwwwwkd."
    ".kwwwwwwwwwwwwwwkwwwwwwwwwwwwkd."
    ".kwwwwkkwwwwwwwwkwwwwwwwwwwwwkd."
    ".kwwwkbbkwwwwwwwwkwwwwwwwwwwwkd."
    ".kwwwkbbkwwwwwwwwwkwwwwwwwwwwkd."
    ".kwwwwkkwwwwwwwwwwkwwwwwwwwwwkd."
    ".kwwwwwwwwwkkwwwwwkwwwwwwwwwwkd."
    ".kwwwwwwwwkbbkwwwwwkwwwwwwwwwkd."
    ".kwwwwkkwwkbbkwwwwwwkwwwwwwwwkd."
    ".kwwwkrrkwwkkwwwwwwwkwwwwwwwwkd."
    ".kwwwkrrkwwwwwwwkkwwkwwwwwwwwkd."
    ".kwwwwkkwwwkkwwkbbkwwkwwwwwwwkd."
    ".kwwwwwwwwkrrkwkbbkwwwkwwwwwwkd."
    ".kwwwwwwwwkrrkwwkkwwwwkwwwwwwkd."
    ".kwwwwwwwwwkkwwkrrkwwwkwwwwwwkd."
    ".kwwwwwwwwwwwwwkrrkwwwwkwwwwwkd."
    ".kwwwwwwwwwwwwwwkkwwwwwkkkkkwkd."
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwkd."
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkd."
    "..ddddddddddddddddddddddddddddd."
    "................................";

// The classic desktop's 16 colours, by the letters the art uses.
constexpr gfx::Pixel colour(char c) {
    switch (c) {
    case 'k': return gfx::rgb(0x00, 0x00, 0x00);              // black
    case 'm': return gfx::rgb(0x80, 0x00, 0x00);              // maroon
    case 'g': return gfx::rgb(0x00, 0x80, 0x00);              // green
    case 'o': return gfx::rgb(0x80, 0x80, 0x00);              // olive
    case 'n': return gfx::rgb(0x00, 0x00, 0x80);              // navy
    case 'p': return gfx::rgb(0x80, 0x00, 0x80);              // purple
    case 't': return gfx::rgb(0x00, 0x80, 0x80);              // teal
    case 's': return gfx::rgb(0xC0, 0xC0, 0xC0);              // silver
    case 'd': return gfx::rgb(0x80, 0x80, 0x80);              // dark grey
    case 'r': return gfx::rgb(0xFF, 0x00, 0x00);              // red
    case 'l': return gfx::rgb(0x00, 0xFF, 0x00);              // lime
    case 'y': return gfx::rgb(0xFF, 0xFF, 0x00);              // yellow
    case 'b': return gfx::rgb(0x00, 0x00, 0xFF);              // blue
    case 'f': return gfx::rgb(0xFF, 0x00, 0xFF);              // fuchsia
    case 'c': return gfx::rgb(0x00, 0xFF, 0xFF);              // aqua
    case 'w': return gfx::rgb(0xFF, 0xFF, 0xFF);              // white
    case '.': return 0;                                       // transparent
    default: throw "icon art: a letter outside the palette";  // fails the build
    }
}

constexpr std::array<gfx::Pixel, std::size_t{icon_size} * icon_size> decode() {
    static_assert(art.size() == std::size_t{icon_size} * icon_size, "icon art must be 32 x 32");
    std::array<gfx::Pixel, std::size_t{icon_size} * icon_size> pixels{};
    for (std::size_t i = 0; i < art.size(); ++i)
        pixels[i] = colour(art[i]);
    return pixels;
}

// Decoded while compiling; not const only because a pixel view points at mutable pixels.
constinit std::array<gfx::Pixel, std::size_t{icon_size}* icon_size> pixels = decode();

}  // namespace

gfx::PixelView icon() {
    return {pixels.data(), icon_size, icon_size, icon_size};
}

std::vector<unsigned char> icon_rgba(int size) {
    gfx::PixelView const src = icon();
    int const n = icon_size;
    std::vector<unsigned char> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            // The output pixel spans [ox, ox+1) * n / size in source pixels: in units of
            // 1/size source pixel, [ox*n, ox*n + n).
            double sum[4] = {0, 0, 0, 0};
            for (int sy = oy * n / size; sy * size < (oy + 1) * n; ++sy) {
                int const hy = std::min((sy + 1) * size, (oy + 1) * n) - std::max(sy * size, oy * n);
                for (int sx = ox * n / size; sx * size < (ox + 1) * n; ++sx) {
                    int const hx = std::min((sx + 1) * size, (ox + 1) * n) - std::max(sx * size, ox * n);
                    gfx::Pixel const p = src.row(sy)[sx];
                    double const a = static_cast<double>(p >> 24) * hx * hy;
                    sum[0] += a * ((p >> 16) & 0xFF);
                    sum[1] += a * ((p >> 8) & 0xFF);
                    sum[2] += a * (p & 0xFF);
                    sum[3] += a;
                }
            }
            unsigned char* const o =
                &out[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) + static_cast<std::size_t>(ox)) *
                     4];
            double const area = static_cast<double>(n) * n;
            if (sum[3] > 0) {
                for (int c = 0; c < 3; ++c)
                    o[c] = static_cast<unsigned char>(std::lround(sum[c] / sum[3]));
                o[3] = static_cast<unsigned char>(std::lround(sum[3] / area));
            }
        }
    }
    return out;
}

}  // namespace app
