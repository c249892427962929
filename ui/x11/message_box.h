// The error message box: a small dialog window of our own over the main window, with the
// text in the server's "fixed" font and an OK button; modal, while the main window keeps
// showing its picture.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string_view>

#include "ui/gfx/rect.h"
#include "ui/x11/connection.h"
#include "ui/x11/window_setup.h"

namespace x11 {

struct BoxOwner {
    Connection& connection;
    const Atoms& atoms;
    xcb_window_t main;
    int main_width;
    int main_height;
    std::uint32_t face;  // pixel values of the box's colours
    std::uint32_t text;
    // Puts back the part of the main window that was exposed.
    std::function<void(TRect)> repaint_main;
    // Answers a window manager's ping (true when `event` was one).
    std::function<bool(const xcb_generic_event_t&)> answer_ping;
};

// Shows the box until Return, Escape, its button or the window manager's close dismisses
// it. Meanwhile clicks and keys on the main window are dropped; its other events are held
// for the loop. A stop (SIGTERM, SIGINT) ends it too. False when the box cannot be made
// (no font). Throws forms::FatalError as the loop does.
bool show_box(BoxOwner& owner, std::string_view title, std::string_view text);

}  // namespace x11
