// A cursor theme's files as anyone may have written them: whatever the bytes of an Xcursor
// file, the image read is one that holds (its sides within the bound, its pixels all there,
// its hotspot on it) or none; whatever those of an index.theme, the themes it inherits are
// plain directory names, a bounded few.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "ui/wayland/xcursor.h"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> const file(data, size);
    auto const read = [file](std::uint64_t offset, std::span<std::uint8_t> out) {
        if (offset > file.size() || out.size() > file.size() - offset)
            return false;
        std::memcpy(out.data(), file.data() + offset, out.size());
        return true;
    };
    // The sizes a theme is asked at: below any, the usual, its largest at scale 8, and beyond.
    for (int const asked : {1, 24, 192, 2048}) {
        auto const image = forms::wayland::read_cursor(read, asked);
        if (!image)
            continue;
        check(image->width >= 1 && image->width <= forms::wayland::max_cursor_side);
        check(image->height >= 1 && image->height <= forms::wayland::max_cursor_side);
        check(image->hotspot_x >= 0 && image->hotspot_x <= image->width);
        check(image->hotspot_y >= 0 && image->hotspot_y <= image->height);
        check(image->pixels.size() == static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    }
    auto const themes = forms::wayland::theme_inherits({reinterpret_cast<const char*>(data), size});
    check(themes.size() <= 16);
    for (const auto& t : themes)
        check(!t.empty() && t.size() <= 255 && t != "." && t != ".." && t.find('/') == std::string::npos);
    return 0;
}
