// The screen's visual, its pixel format, and the colour maps and cells our colours need.
#include "ui/x11/visual.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/forms/backend.h"

namespace forms::x11 {

// Describes the root window's visual as a PixelFormat and prepares the server-side colours that
// format relies on. root_visual reads the connection's set-up data and throws where it finds no
// layout that pixels can be written in. Its masks decide what comes next: make_direct_colormap
// needs all three non-zero, while allocate_cells fills the palette that PixelFormat::value
// searches when all three are zero.
ScreenVisual root_visual(const Connection& connection) {
    xcb_screen_t const& s = connection.screen();
    ScreenVisual out;
    out.id = s.root_visual;
    PixelFormat& f = out.format;
    f.depth = s.root_depth;
    xcb_visualtype_t const* visual = nullptr;
    // The inner break leaves only the visuals of one depth; the test for null here ends the outer
    // loop too.
    for (auto d = xcb_screen_allowed_depths_iterator(&s); d.rem > 0 && visual == nullptr; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == out.id) {
                visual = v.data;
                break;
            }
        }
    }
    if (visual == nullptr)
        throw forms::FatalError(forms::FatalError::Kind::Malformed, connection.display(),
                                "a connection set-up that does not describe its screen's visual");
    out.visual_class = visual->_class;
    bool const masked =
        out.visual_class == XCB_VISUAL_CLASS_TRUE_COLOR || out.visual_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
    // Zero masks are what make indexed() true, so value() goes to the palette instead of scaling
    // channels.
    f.red_mask = masked ? visual->red_mask : 0;
    f.green_mask = masked ? visual->green_mask : 0;
    f.blue_mask = masked ? visual->blue_mask : 0;
    xcb_setup_t const& setup = connection.setup();
    f.msb_first = setup.image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // Cleared so that a depth with no pixmap format in the list fails usable() below, rather than
    // passing on the default of 32.
    f.bits_per_pixel = 0;
    for (auto it = xcb_setup_pixmap_formats_iterator(&setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == f.depth) {
            f.bits_per_pixel = it.data->bits_per_pixel;
            f.scanline_pad = it.data->scanline_pad;
        }
    }
    if (!f.usable())
        throw forms::FatalError(forms::FatalError::Kind::CannotShow, connection.display(),
                                "it stores " + std::to_string(f.bits_per_pixel) + " bits per pixel in rows padded to " +
                                    std::to_string(f.scanline_pad));
    return out;
}

xcb_colormap_t make_direct_colormap(xcb_connection_t* c, const xcb_screen_t& screen, const ScreenVisual& visual) {
    xcb_colormap_t const map = xcb_generate_id(c);
    // Every entry is allocated writable, which xcb_store_colors below needs.
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_ALL, map, screen.root, visual.id);
    PixelFormat const& f = visual.format;
    std::uint32_t const masks[] = {f.red_mask, f.green_mask, f.blue_mask};
    std::uint32_t steps = 0;
    for (std::uint32_t m : masks)
        steps = std::max(steps, m >> std::countr_zero(m));
    // Entry i of each channel holds level i of that channel, so pixel values mean what the
    // masks say.
    std::vector<xcb_coloritem_t> ramp;
    for (std::uint32_t i = 0; i <= steps; ++i) {
        xcb_coloritem_t item{};
        std::uint16_t* const levels[] = {&item.red, &item.green, &item.blue};
        for (int k = 0; k < 3; ++k) {
            int const shift = std::countr_zero(masks[k]);
            std::uint32_t const top = masks[k] >> shift;
            // Channels may differ in width. With 5-6-5 masks steps is 63, and from i = 31 on red
            // and blue stay at 31, storing the same level again while green goes on.
            std::uint32_t const j = std::min(i, top);
            item.pixel |= j << shift;
            *levels[k] = static_cast<std::uint16_t>(j * 65535u / top);
        }
        item.flags = XCB_COLOR_FLAG_RED | XCB_COLOR_FLAG_GREEN | XCB_COLOR_FLAG_BLUE;
        ramp.push_back(item);
    }
    xcb_store_colors(c, map, static_cast<std::uint32_t>(ramp.size()), ramp.data());
    return map;
}

void allocate_cells(xcb_connection_t* c, const xcb_screen_t& screen, std::span<const gfx::Pixel> colours,
                    PixelFormat& format) {
    std::vector<xcb_alloc_color_cookie_t> cookies;
    for (gfx::Pixel const colour : colours) {
        // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF the
        // full 0xFFFF.
        auto const ch = [&](int shift) { return static_cast<std::uint16_t>(((colour >> shift) & 0xFF) * 257); };
        cookies.push_back(xcb_alloc_color(c, screen.default_colormap, ch(16), ch(8), ch(0)));
    }
    // Read back with whatever was sent before, in one round trip.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        // Cookie i belongs to colour i. With no error pointer passed, a refusal shows only as a
        // null reply.
        xcb_alloc_color_reply_t* const r = xcb_alloc_color_reply(c, cookies[i], nullptr);
        // A full colour map leaves the colour out; the nearest cell that was given is used.
        if (r != nullptr)
            format.palette.push_back({colours[i], r->pixel});
        std::free(r);
    }
    // Keeps the palette from staying empty, for which value() would return 0 whatever pixel that
    // is.
    if (format.palette.empty())
        format.palette.push_back({gfx::to_pixel(clBlack), screen.black_pixel});
}

}  // namespace forms::x11
