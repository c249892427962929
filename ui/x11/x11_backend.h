// The X11 window system, through libxcb and MIT-SHM. The only code that includes X11
// headers lives beside this file.
#pragma once

#include <memory>

#include "ui/forms/backend.h"

namespace forms {

// Connects to $DISPLAY. Throws FatalError when there is none or it refuses. The screen's scale
// it reports is Xft.dpi / 96 from the resource database (1 without it).
std::unique_ptr<Backend> make_x11_backend();

// Shows `scene` in the window of a backend that make_x11_backend made, whole, and returns
// once the server has read the pixels: for a benchmark that times one present, and tests
// that count how it was put. The loop does this itself.
Outcome x11_present(Backend& backend, const Scene& scene);

}  // namespace forms
