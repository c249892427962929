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

// How far a window's frame (its title bar and borders, the window system's) reaches past its
// client area on each side, in device pixels; all 0 where nothing frames it.
struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The window whose client area is `wanted` (on the screen, in device pixels), with `frame`
// around it, fitted to the screen's work area `area` (the screen less its panels): each side
// of the client area shrunk to the most that fits inside the area with the frame (never below
// 1 pixel), then the window moved the least that brings it, frame and all, inside the area;
// where even the frame does not fit, the frame's top-left corner goes to the area's. A window
// that fits stays as it is; an empty `area` (none known) leaves `wanted` as it is. The rule
// is the same for every window system; each backend only says what its area and frame are.
[[nodiscard]] TRect fit_window(TRect wanted, Frame frame, TRect area);

// Where the main window opens and how large, in device pixels at `scale`.
struct Placement {
    Scale scale;  // the scale in force
    // The outer bounds, for a system that frames the window inside them (Windows)...
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // ...and the client area, for one that frames it outside (X11), at least 1 x 1.
    int client_left = 0;
    int client_top = 0;
    int client_width = 1;
    int client_height = 1;
};

// The design at the scale in force where the system states `system`: every length and place
// through forms::scaled, the client area at least one pixel each way; then fitted to the work
// area `area` the system reports (empty where it says none) as fit_window fits a window: the
// outer bounds as they are, the client area with `frame` around it.
[[nodiscard]] Placement place(const WindowDesign& design, Scale system, TRect area = {}, Frame frame = {});

// A size as it was given: device pixels, with the scale in force then (the design's, at 1, in
// design pixels). Kept so, and never rounded again at each new scale: in design pixels it is
// device / scale, which need not be whole (1001 pixels at 1.5 are 667 1/3), and the window
// keeps that size across a change of scale.
struct ScaledSize {
    Size device;
    Scale scale;
    // The same size in design pixels at `to`, rounded once (forms::rescaled).
    [[nodiscard]] Size at(Scale to) const;
};

}  // namespace forms
