// How the main window's sizes follow from the form's design and the screen's scale, decided
// here once for every backend: a backend reports the scale its system states and the sizes it
// gets, and takes from here the scale in force and the sizes to ask for.
#pragma once

#include <optional>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace forms {

// The scale the window is drawn at where the system states `system`: the user's (TPLOT_SCALE)
// wherever it is set, since the user asked for exactly that; else the system's.
[[nodiscard]] Scale scale_in_force(const WindowDesign& design, Scale system);

// Where the main window opens and how large, in device pixels at `scale`.
struct Placement {
    Scale scale;   // the scale in force
    int left = 0;  // the designed place
    int top = 0;
    int width = 0;  // the outer bounds, for a system that frames the window inside them (Windows)
    int height = 0;
    int client_width = 1;  // the client area, at least 1 x 1
    int client_height = 1;
};

// The design at the scale in force where the system states `system`: every length and place
// through forms::scaled, the client area at least one pixel each way.
[[nodiscard]] Placement place(const WindowDesign& design, Scale system);

// The client size the window keeps across a change of scale from `from` to `to`: the same size
// in design pixels, as forms::rescaled gives it.
[[nodiscard]] Size kept_size(Size client, Scale from, Scale to);

}  // namespace forms
