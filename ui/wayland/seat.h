// The seat's pointer and keyboard on Wayland, their input turned into our events for the
// window under them: the main window's clicks in its device pixels, and while a dialog is
// open (modal) its clicks and keys, the main window's clicks dropped.
#pragma once

#include <wayland-client.h>

#include <vector>

#include "ui/forms/backend.h"
#include "ui/wayland/cursor.h"
#include "ui/wayland/dialog_window.h"
#include "ui/wayland/surface_scale.h"

namespace forms::wayland {

class Seat {
public:
    // Takes `seat` and follows what it says it has.
    explicit Seat(wl_seat* seat);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // Where input goes.
    struct Route {
        wl_surface* main = nullptr;            // the main window's content
        std::vector<Event>* events = nullptr;  // its queue
        const SurfaceScale* scale = nullptr;   // its scale
        Cursor* cursor = nullptr;              // shown over either window
        DialogWindow* dialog = nullptr;        // the dialog open, if one is
    };
    // Routes input as `route` says from now on; only a dialog takes keys.
    void follow(const Route& route) {
        m_route = route;
        if (route.dialog == nullptr)
            m_in_dialog = false;
    }

private:
    // The pointer's place in device pixels: the compositor gives it in logical ones, in 256ths.
    void pointer_at(wl_fixed_t x, wl_fixed_t y);

    static const wl_seat_listener s_seat;
    // Only the pointer over our content counts: libdecor's title bar is a surface of ours too.
    static const wl_pointer_listener s_pointer;
    // Keys reach only a dialog: the main window takes none.
    static const wl_keyboard_listener s_keyboard;

    wl_seat* m_seat;
    Route m_route;
    wl_pointer* m_pointer = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_surface* m_keyboard_focus = nullptr;
    int m_x = 0;  // the pointer's place over the main window, in its device pixels
    int m_y = 0;
    wl_fixed_t m_fx = 0;  // the pointer's place as the compositor gave it
    wl_fixed_t m_fy = 0;
    bool m_inside = false;     // over the main window's content
    bool m_in_dialog = false;  // over the dialog's
};

}  // namespace forms::wayland
