// The connection set-up an X server sends, whatever its bytes: libxcb hands it over as the
// length field says and trusts its counts, so nothing may be read past that length once
// forms::x11::setup_fits has passed it. The walk below reads what the backend reads of it (pixmap
// formats, screens, depths, visuals), in a buffer exactly as long as the server's reply.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ui/x11/connection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The 8-byte header and as many 4-byte units as the input has, said in its length field.
    if (size < 8)
        return 0;
    std::size_t const units = std::min<std::size_t>((size - 8) / 4, 0xFFFF);
    std::size_t const bytes = 8 + units * 4;
    auto const words = std::make_unique<std::uint32_t[]>(bytes / 4);
    std::memcpy(words.get(), data, bytes);
    auto* const setup = reinterpret_cast<xcb_setup_t*>(words.get());
    setup->length = static_cast<std::uint16_t>(units);
    if (bytes < sizeof(xcb_setup_t) || !forms::x11::setup_fits(*setup))
        return 0;
    // Each record the walk reaches ends within the reply.
    auto const* const end = reinterpret_cast<const std::uint8_t*>(words.get()) + bytes;
    auto const inside = [end](const auto* record) {
        if (reinterpret_cast<const std::uint8_t*>(record + 1) > end)
            std::abort();
    };
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        inside(f.data);
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        inside(s.data);
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            inside(d.data);
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
                inside(v.data);
        }
    }
    return 0;
}
