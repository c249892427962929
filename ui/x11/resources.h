// What the desktop says, read from the values the server sent: the screen's scale from the X
// resource database as RESOURCE_MANAGER carries it (what `xrdb` wrote there), the work area the
// window manager leaves windows (_NET_WORKAREA), its frame around ours (_NET_FRAME_EXTENTS),
// and RandR's monitors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/forms/scale.h"
#include "ui/forms/sizing.h"
#include "ui/gfx/rect.h"

namespace forms::x11 {

// The scale Xft.dpi gives, dpi / 96, from the property's text: lines "name:\tvalue", the
// last Xft.dpi line winning as it does in the database. 1 where there is no such line or
// its value is no plain decimal number, or gives a scale outside what the program takes.
[[nodiscard]] forms::Scale xft_scale(std::string_view resource_manager);

// The work area of the current desktop from _NET_WORKAREA's values (x, y, width, height for
// each desktop in turn) and _NET_CURRENT_DESKTOP's (the first desktop where it is not set or
// names none of the list), cut to `screen`. The screen itself where the list has no whole
// entry for that desktop or its area lies off the screen.
[[nodiscard]] TRect work_area(std::span<const std::uint32_t> workarea, std::optional<std::uint32_t> desktop,
                              TRect screen);

// The window manager's frame from _NET_FRAME_EXTENTS's values (left, right, top, bottom), each
// cut to 0..`most`; none where the property has fewer than four.
[[nodiscard]] std::optional<forms::Frame> frame_extents(std::span<const std::uint32_t> values, int most);

// A monitor as RandR 1.5 lists it, cut to the screen.
struct Monitor {
    TRect area;
    bool primary = false;
};
// The monitors of a GetMonitors reply, `reply` its bytes as the server sent them (its 32-byte
// header first): each read only where the length the reply states and the bytes there both hold
// it, at most 64, cut to `screen`; those wholly off the screen left out.
[[nodiscard]] std::vector<Monitor> monitors(std::span<const std::uint8_t> reply, TRect screen);

// What the window is fitted to: the monitor it opens on (the primary, where the desktop names
// one, for that is where it puts new windows; else the one holding the window's placed corner
// `x`, `y`; else the first) cut to the work area, or that monitor alone where the two do not
// meet; the work area where there is no monitor.
[[nodiscard]] TRect fitting_area(std::span<const Monitor> monitors, int x, int y, TRect work_area);

}  // namespace forms::x11
