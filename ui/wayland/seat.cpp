// The seat: its pointer and keyboard made as it offers them, and their events routed.
#include "ui/wayland/seat.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

namespace forms::wayland {

namespace {
// Turns the compositor's callbacks into events queued for one of two windows. The capabilities
// callback makes and drops the devices; a pointer entering a surface then picks the target window,
// motion keeps the position current, and a button queues an event for that target. Key presses go
// from the focused surface straight to the dialog's queue. The listeners find the Seat through
// their data pointer, so it must stay at one address while its proxies live. The route's scale and
// cursor are used unchecked, so follow() has to supply them before pointer events are dispatched.
Seat& self(void* data) {
    return *static_cast<Seat*>(data);
}
}  // namespace

// The pointer and keyboard wait for the capabilities event, since a seat may have neither.
Seat::Seat(wl_seat* seat) : m_seat(seat) {
    wl_seat_add_listener(m_seat, &s_seat, this);
}

Seat::~Seat() {
    if (m_pointer != nullptr)
        wl_pointer_destroy(m_pointer);
    if (m_keyboard != nullptr)
        wl_keyboard_destroy(m_keyboard);
    wl_seat_destroy(m_seat);
}

const Window* Seat::window_of(wl_surface* surface) const {
    for (const Window* w : m_route.windows)
        if (surface != nullptr && w != nullptr && w->surface() == surface)
            return w;
    return nullptr;
}

void Seat::send(wl_surface* surface, const Event& event) {
    if (const Window* w = window_of(surface))
        m_route.events->push_back({w->role(), event});
}

const wl_seat_listener Seat::s_seat = [] {
    wl_seat_listener l{};  // version 5
    l.capabilities = [](void* data, wl_seat* seat, std::uint32_t capabilities) {
        Seat& b = self(data);
        bool const keys = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        if (keys && b.m_keyboard == nullptr) {
            b.m_keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(b.m_keyboard, &s_keyboard, &b);
        } else if (!keys && b.m_keyboard != nullptr) {
            wl_keyboard_destroy(b.m_keyboard);
            b.m_keyboard = nullptr;
            b.m_keyboard_focus = nullptr;
        }
        bool const has = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
        if (has && b.m_pointer == nullptr) {
            b.m_pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(b.m_pointer, &s_pointer, &b);
        } else if (!has && b.m_pointer != nullptr) {
            wl_pointer_destroy(b.m_pointer);
            b.m_pointer = nullptr;
            b.m_pointer_focus = nullptr;
        }
    };
    l.name = [](void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {};
    return l;
}();

const wl_pointer_listener Seat::s_pointer = [] {
    wl_pointer_listener l{};  // version 5, as the seat is bound
    l.enter = [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                 wl_fixed_t y) {
        Seat& b = self(data);
        b.m_pointer_focus = surface;
        b.m_x = x;
        b.m_y = y;
        if (const Window* w = b.window_of(surface))
            b.m_route.cursor->show(pointer, serial, w->integer_scale());
    };
    l.leave = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
        self(data).m_pointer_focus = nullptr;
    };
    l.motion = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
        self(data).m_x = x;
        self(data).m_y = y;
    };
    // The place in the window's device pixels, at the scale it has when the button goes.
    l.button = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                  std::uint32_t button, std::uint32_t state) {
        Seat& b = self(data);
        const Window* const w = b.window_of(b.m_pointer_focus);
        if (w == nullptr)
            return;
        int const x = device_pixel(b.m_x, 256, w->scale());
        int const y = device_pixel(b.m_y, 256, w->scale());
        Button const which = button == BTN_LEFT ? Button::Left : Button::Other;
        if (state == WL_POINTER_BUTTON_STATE_PRESSED)
            b.send(b.m_pointer_focus, MouseDown{x, y, which});
        else
            b.send(b.m_pointer_focus, MouseUp{x, y, which});
    };
    l.axis = [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
                wl_fixed_t /*value*/) {};
    l.frame = [](void* /*data*/, wl_pointer* /*pointer*/) {};
    l.axis_source = [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*source*/) {};
    l.axis_stop = [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/) {};
    l.axis_discrete = [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/, std::int32_t /*discrete*/) {};
    return l;
}();

const wl_keyboard_listener Seat::s_keyboard = [] {
    wl_keyboard_listener l{};  // version 5, as the seat is bound
    l.keymap = [](void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/, std::int32_t fd,
                  std::uint32_t /*size*/) {
        // The keymap is not needed: Return, keypad Enter and Escape have the same codes on
        // every layout.
        ::close(fd);
    };
    l.enter = [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* surface,
                 wl_array* /*keys*/) { self(data).m_keyboard_focus = surface; };
    l.leave = [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
        self(data).m_keyboard_focus = nullptr;
    };
    l.key = [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
               std::uint32_t key, std::uint32_t state) {
        Seat& b = self(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED)
            return;
        Key const k = key == KEY_ENTER || key == KEY_KPENTER ? Key::Return : key == KEY_ESC ? Key::Escape : Key::Other;
        b.send(b.m_keyboard_focus, KeyDown{k});
    };
    l.modifiers = [](void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*depressed*/,
                     std::uint32_t /*latched*/, std::uint32_t /*locked*/, std::uint32_t /*group*/) {};
    l.repeat_info = [](void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/, std::int32_t /*delay*/) {};
    return l;
}();

}  // namespace forms::wayland
