// Writes the program's icon as a PNG for the desktop's icon theme, drawn at the size asked for by
// the code that draws the window's icon. Run by the build; not installed.
//   icon_png SIZE FILE     the icon as a SIZE x SIZE PNG (16 to 1024)
//   icon_png --maskable SIZE FILE
//                          the same for a web app's maskable icon: the icon drawn within the
//                          middle circle the launcher may cut it to, on the face colour
//   icon_png --face        the face colour (clBtnFace) as #rrggbb, the web app's colours
//   icon_png --net-wm-icon the 32 x 32 icon as X11 carries it on the window (for a test)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "app/icon.h"
#include "ui/gfx/color.h"

namespace {

// The icon at `inner` pixels, centred on a size x size square of the face colour.
std::vector<unsigned char> maskable_rgba(int size, int inner) {
    gfx::Pixel const face = gfx::to_pixel(clBtnFace);
    std::vector<unsigned char> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    std::vector<gfx::Pixel> const icon = app::draw_icon(inner);
    int const at = (size - inner) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            gfx::Pixel p = face;
            if (x >= at && x < at + inner && y >= at && y < at + inner) {
                gfx::Pixel const q = icon[static_cast<std::size_t>(y - at) * static_cast<std::size_t>(inner) +
                                          static_cast<std::size_t>(x - at)];
                if ((q >> 24) != 0)
                    p = q;
            }
            unsigned char* o =
                &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4];
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
            o[3] = 255;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> const args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--net-wm-icon") {
        gfx::ConstPixelView const v = app::icon();
        std::printf("%d, %d", v.width, v.height);
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                std::printf(", %u", static_cast<unsigned>(v.row(y)[x]));
        std::printf("\n");
        return 0;
    }
    if (args.size() == 1 && args[0] == "--face") {
        std::printf("#%06x\n", static_cast<unsigned>(gfx::to_pixel(clBtnFace) & 0xFFFFFFu));
        return 0;
    }
    bool const maskable = !args.empty() && args[0] == "--maskable";
    std::size_t const first = maskable ? 1 : 0;
    if (args.size() != first + 2) {
        std::fprintf(stderr, "usage: icon_png [--maskable] SIZE FILE | icon_png --face | icon_png --net-wm-icon\n");
        return 2;
    }
    int const size = std::atoi(std::string(args[first]).c_str());
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "icon_png: size must be 16 to 1024\n");
        return 2;
    }
    // The maskable icon's safe zone is the circle of 0.4 x size about the middle: a square
    // inside it has sides of at most 0.8 / sqrt(2) = 0.566 x size.
    std::vector<unsigned char> const rgba = maskable ? maskable_rgba(size, size * 56 / 100) : app::icon_rgba(size);
    std::string const file(args[first + 1]);
    if (stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "icon_png: writing %s failed\n", file.c_str());
        return 1;
    }
    return 0;
}
