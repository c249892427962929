// The X11 window system, through libxcb and MIT-SHM. The only code that includes X11
// headers lives beside this file.
#pragma once

#include <memory>
#include <optional>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace forms {

// Connects to $DISPLAY. Throws FatalError when there is none or it refuses. The window opens
// at the design times `scale`, or where none is given the screen's scale: Xft.dpi / 96 from
// the resource database (1 without it).
std::unique_ptr<Backend> make_x11_backend(std::optional<Scale> scale = std::nullopt);

// Shows `scene` in the window of a backend that make_x11_backend made, whole, and returns
// once the server has read the pixels: for a benchmark that times one present, and tests
// that count how it was put. The loop does this itself.
Outcome x11_present(Backend& backend, const Scene& scene);

}  // namespace forms
