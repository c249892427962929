// The screen's visual and how our colours reach it: its pixel format, a colour map of our own
// for DirectColor, and cells for the program's colours on an indexed visual.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <span>

#include "ui/gfx/color.h"
#include "ui/x11/connection.h"
#include "ui/x11/pixel_format.h"

namespace forms::x11 {

struct ScreenVisual {
    xcb_visualid_t id = 0;
    std::uint8_t visual_class = XCB_VISUAL_CLASS_TRUE_COLOR;
    PixelFormat format;
};

// The root window's visual and its pixel format. Throws forms::FatalError for one whose
// pixels are not 8, 16, 24 or 32 bits.
ScreenVisual root_visual(const Connection& connection);

// A DirectColor colour map that maps each channel straight through, as TrueColor does.
xcb_colormap_t make_direct_colormap(xcb_connection_t* c, const xcb_screen_t& screen, const ScreenVisual& visual);

// Allocates a read-only cell for each colour in the default colour map (the server gives the
// nearest it has where it cannot give the colour) and records them in format.palette.
void allocate_cells(xcb_connection_t* c, const xcb_screen_t& screen, std::span<const gfx::Pixel> colours,
                    PixelFormat& format);

}  // namespace forms::x11
