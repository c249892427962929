// The X resource database as the root window's RESOURCE_MANAGER property carries it (what
// `xrdb` wrote there), read for the one value tplot takes from it: the screen's scale.
#pragma once

#include <string_view>

#include "ui/forms/scale.h"

namespace x11 {

// The scale Xft.dpi gives, dpi / 96, from the property's text: lines "name:\tvalue", the
// last Xft.dpi line winning as it does in the database. 1 where there is no such line or
// its value is no plain decimal number, or gives a scale outside what the program takes.
[[nodiscard]] forms::Scale xft_scale(std::string_view resource_manager);

}  // namespace x11
