// What the desktop says on the root window, read from its properties' values: the screen's
// scale from the X resource database as RESOURCE_MANAGER carries it (what `xrdb` wrote
// there), and the work area the window manager leaves windows (_NET_WORKAREA).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/forms/scale.h"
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

}  // namespace forms::x11
