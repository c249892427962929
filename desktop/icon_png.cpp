// Writes the program's icon as a PNG of any size for the desktop's icon theme, from the same
// pixels the program shows on its window. Run by the build; not installed.
//   icon_png SIZE FILE     the icon as a SIZE x SIZE PNG
//   icon_png --net-wm-icon the 32 x 32 icon as X11 carries it on the window (for a test)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "app/icon.h"

namespace {

// The icon at size x size, 8-bit RGBA row by row. Each output pixel takes the average of the
// icon's area it covers, colour weighted by alpha: at multiples of 32 that repeats each icon
// pixel into a square block, keeping the 16-colour picture exact; at 48 it blends the edges
// instead of drawing pixels of uneven width.
std::vector<unsigned char> render(int size) {
    gfx::PixelView const src = app::icon();
    int const n = app::icon_size;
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> const args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--net-wm-icon") {
        gfx::PixelView const v = app::icon();
        std::printf("%d, %d", v.width, v.height);
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                std::printf(", %u", static_cast<unsigned>(v.row(y)[x]));
        std::printf("\n");
        return 0;
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: icon_png SIZE FILE | icon_png --net-wm-icon\n");
        return 2;
    }
    int const size = std::atoi(std::string(args[0]).c_str());
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "icon_png: size must be 1 to 1024\n");
        return 2;
    }
    std::vector<unsigned char> const rgba = render(size);
    if (stbi_write_png(std::string(args[1]).c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "icon_png: writing %s failed\n", std::string(args[1]).c_str());
        return 1;
    }
    return 0;
}
