// The Wayland window system, spoken natively. The only code that includes Wayland headers
// lives beside this file.
#pragma once

#include <memory>

#include "ui/forms/backend.h"

namespace forms {

// Connects to the compositor that WAYLAND_DISPLAY names (wayland-0 without it). Throws
// Unreachable when there is none, FatalError when it lacks what a window needs or does not
// answer. The window's logical size is the design's, its buffers that times the scale in
// force; the scale it reports is the one the compositor asks for: its fractional scale, else
// that of the outputs the window is on.
std::unique_ptr<Backend> make_wayland_backend();

}  // namespace forms
