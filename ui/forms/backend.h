// The seam between our class library and a window system: what a backend must do for
// TApplication. Names no window-system type; ui/sdl implements it for real windows,
// ui/null for tests.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/gfx/bitmap.h"

namespace forms {

// The window system cannot be used at all (no display, display lost): the program ends.
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WindowSpec {
    std::string caption;
    int left = 0;  // screen position of the client area, where the window system allows it
    int top = 0;
    int client_width = 0;
    int client_height = 0;
    // The window's icon, 0xAARRGGBB with alpha 0 where the desktop shows through; none when
    // empty. The pixels outlive the window. Where the window system takes no icon from the
    // program (Wayland), the desktop entry's icon shows instead.
    gfx::PixelView icon;
};

struct Event {
    enum class Kind { Resized, Exposed, MouseDown, MouseUp, Close };
    enum class Button { Left, Other };
    Kind kind = Kind::Exposed;
    int x = 0;  // Resized: the new client width; mouse: client coordinates
    int y = 0;  // Resized: the new client height
    Button button = Button::Left;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Creates and shows the one window. Returns its client size as the window system
    // gave it, which may differ from the one asked for. Throws FatalError.
    virtual void open_window(const WindowSpec& window, int& client_width, int& client_height) = 0;

    // Blocks until an event arrives (never polls). Throws FatalError when the display is lost.
    virtual Event wait_event() = 0;
    // Takes an event that is already waiting, without blocking; false when there is none.
    virtual bool poll_event(Event& event) = 0;

    // The window's own pixels at its current client size, to be painted whole and then shown
    // by end_frame. An empty view when the window has none now; the backend reports that itself.
    virtual gfx::PixelView begin_frame() = 0;
    virtual void end_frame() = 0;

    // Shows a modal error message over the window; false when it could not be shown.
    virtual bool show_message(std::string_view title, std::string_view text) = 0;
};

}  // namespace forms
