// The program's icon: our own picture of a tiny plot, drawn pixel by pixel in the classic
// 16-colour palette, compiled in so that the program reads no file for it.
#include "app/icon.h"

#include <array>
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

}  // namespace app
