// Small bitmaps as ASCII art, so that a failing pixel test prints the picture.
#pragma once

#include <initializer_list>
#include <string>

#include "ui/gfx/bitmap.h"

// The bitmap as rows of characters: '.' white, '#' black, 'r' red, 'b' blue, '?' other.
inline std::string art(const TBitmap& bm) {
    std::string s = "\n";
    for (int y = 0; y < bm.Height(); ++y) {
        for (int x = 0; x < bm.Width(); ++x) {
            gfx::Pixel const p = bm.pixel(x, y);
            s += p == gfx::to_pixel(clWhite)   ? '.'
                 : p == gfx::to_pixel(clBlack) ? '#'
                 : p == gfx::to_pixel(clRed)   ? 'r'
                 : p == gfx::to_pixel(clBlue)  ? 'b'
                                               : '?';
        }
        s += '\n';
    }
    return s;
}

// Rows of art, written one string per row.
inline std::string rows(std::initializer_list<const char*> lines) {
    std::string s = "\n";
    for (const char* l : lines)
        s += std::string(l) + "\n";
    return s;
}
