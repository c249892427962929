// A second window of ours for a dialog: transient for the main window, of the dialog type,
// of a fixed size, centred on the main window; and the keys it answers. What it shows and
// how its events are handled is the backend's loop's (x11_backend.cpp).
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "ui/forms/backend.h"
#include "ui/x11/connection.h"
#include "ui/x11/visual.h"
#include "ui/x11/window_setup.h"

namespace forms::x11 {

// What the dialog window is made like, and the window it belongs to.
struct DialogOwner {
    Connection& connection;
    const Atoms& atoms;
    const ScreenVisual& visual;
    xcb_colormap_t colormap;  // 0 for the screen's default
    xcb_window_t main;
    int main_width;
    int main_height;
    TRect area;  // the work area, which the dialog is kept inside
};

class DialogWindow {
public:
    // Creates and maps the window for `design` (caption, client size, face), centred on the
    // main window, or on the work area where the main window's centre is off it, and kept
    // inside the work area.
    DialogWindow(const DialogOwner& owner, const forms::WindowDesign& design);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    [[nodiscard]] xcb_window_t id() const { return m_window; }
    // The window is gone already (another program destroyed it): nothing is left to destroy.
    void forget() { m_window = 0; }
    // The key a key press's keycode stands for.
    [[nodiscard]] forms::Key key(xcb_keycode_t code) const;

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window = 0;
    std::vector<xcb_keycode_t> m_return;  // the keycodes of Return and keypad Enter
    std::vector<xcb_keycode_t> m_escape;
};

}  // namespace forms::x11
