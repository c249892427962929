// Writes the program's icon as a PNG for the desktop's icon theme, drawn at the size asked for by
// the code that draws the window's icon. Run by the build; not installed.
//   icon_png SIZE FILE     the icon as a SIZE x SIZE PNG (16 to 1024)
//   icon_png --net-wm-icon the 32 x 32 icon as X11 carries it on the window (for a test)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "app/icon.h"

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
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: icon_png SIZE FILE | icon_png --net-wm-icon\n");
        return 2;
    }
    int const size = std::atoi(std::string(args[0]).c_str());
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "icon_png: size must be 16 to 1024\n");
        return 2;
    }
    std::vector<unsigned char> const rgba = app::icon_rgba(size);
    if (stbi_write_png(std::string(args[1]).c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
        std::fprintf(stderr, "icon_png: writing %s failed\n", std::string(args[1]).c_str());
        return 1;
    }
    return 0;
}
