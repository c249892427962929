// Writes the program's icon as a Windows .ico, drawn at each size Windows asks for: the small
// ones as DIBs, the 256 px one as a PNG, as Windows keeps its large icons. A tool for the build
// machine, compiled and run by the build.
//   icon_ico FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include <stb_image_write.h>

#include "app/icon.h"

namespace {

void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One image as an icon directory entry holds it: a BITMAPINFOHEADER of twice the height,
// 32-bit BGRA rows bottom-up, then the 1-bit mask (1 where the desktop shows through),
// rows padded to 32 bits.
std::vector<unsigned char> dib(int size, std::vector<unsigned char> const& rgba) {
    std::vector<unsigned char> out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2));
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    for (int i = 0; i < 6; ++i)
        put32(out, 0);  // BI_RGB, sizes and palette left to the reader
    auto const at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * size + x) * 4]; };
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            unsigned char const* p = at(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    int const mask_row = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(mask_row), 0);
        for (int x = 0; x < size; ++x)
            if (at(x, y)[3] == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The 256 px image as a PNG file, compressed, which Windows reads from Vista on.
std::vector<unsigned char> png(int size, std::vector<unsigned char> const& rgba) {
    std::vector<unsigned char> out;
    auto const append = [](void* context, void* data, int n) {
        auto* o = static_cast<std::vector<unsigned char>*>(context);
        auto const* bytes = static_cast<unsigned char const*>(data);
        o->insert(o->end(), bytes, bytes + n);
    };
    if (stbi_write_png_to_func(append, &out, size, size, 4, rgba.data(), size * 4) == 0)
        out.clear();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_ico FILE\n");
        return 2;
    }
    std::vector<std::vector<unsigned char>> images;
    for (int const s : app::icon_sizes) {
        std::vector<unsigned char> const rgba = app::icon_rgba(s);
        images.push_back(s >= 256 ? png(s, rgba) : dib(s, rgba));
        if (images.back().empty()) {
            std::fprintf(stderr, "icon_ico: the %d px image could not be made\n", s);
            return 1;
        }
    }
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + (16 * static_cast<std::uint32_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<unsigned char>(app::icon_sizes[i] & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<unsigned char>(app::icon_sizes[i] & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (auto const& img : images)
        out.insert(out.end(), img.begin(), img.end());
    std::ofstream f(argv[1], std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
        std::fprintf(stderr, "icon_ico: writing %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
