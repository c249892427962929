// The seat's pointer and keyboard on Wayland, their input turned into our events for the
// window they are over, in its device pixels, tagged with its role; where a window's input
// goes while a dialog shows is the Router's to decide (ui/forms/modal.h).
#pragma once

#include <wayland-client.h>

#include <array>
#include <vector>

#include "ui/forms/modal.h"
#include "ui/wayland/cursor.h"
#include "ui/wayland/window.h"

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
        std::vector<Routed>* events = nullptr;   // the backend's queue
        Cursor* cursor = nullptr;                // shown over any window of ours
        std::array<const Window*, 2> windows{};  // the main window, and a dialog while one shows
    };
    void follow(const Route& route) { m_route = route; }

private:
    // The window of ours whose content `surface` is; null for any other (libdecor's title bar
    // is a surface of ours too, and only the content counts).
    [[nodiscard]] const Window* window_of(wl_surface* surface) const;
    // Hands on `event` from the window of `surface`, if it is one of ours.
    void send(wl_surface* surface, const Event& event);

    static const wl_seat_listener s_seat;
    static const wl_pointer_listener s_pointer;
    static const wl_keyboard_listener s_keyboard;

    wl_seat* m_seat;
    Route m_route;
    wl_pointer* m_pointer = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_surface* m_keyboard_focus = nullptr;
    wl_surface* m_pointer_focus = nullptr;
    wl_fixed_t m_x = 0;  // the pointer's place on it as the compositor gave it, logical pixels in 256ths
    wl_fixed_t m_y = 0;
};

}  // namespace forms::wayland
