// The seat: its pointer and keyboard made as it offers them, and their events routed.
#include "ui/wayland/seat.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

namespace forms::wayland {

namespace {
Seat& self(void* data) {
    return *static_cast<Seat*>(data);
}
}  // namespace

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

void Seat::pointer_at(wl_fixed_t x, wl_fixed_t y) {
    m_fx = x;
    m_fy = y;
    m_x = device_pixel(x, 256, m_route.scale->scale());
    m_y = device_pixel(y, 256, m_route.scale->scale());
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
            b.m_inside = false;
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
        b.m_inside = surface != nullptr && surface == b.m_route.main;
        b.m_in_dialog = surface != nullptr && b.m_route.dialog != nullptr && surface == b.m_route.dialog->surface();
        b.pointer_at(x, y);
        if (b.m_inside || b.m_in_dialog)
            b.m_route.cursor->show(pointer, serial, b.m_route.scale->integer_scale());
    };
    l.leave = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
        self(data).m_inside = false;
        self(data).m_in_dialog = false;
    };
    l.motion = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
        self(data).pointer_at(x, y);
    };
    l.button = [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                  std::uint32_t button, std::uint32_t state) {
        Seat& b = self(data);
        Button const which = button == BTN_LEFT ? Button::Left : Button::Other;
        bool const down = state == WL_POINTER_BUTTON_STATE_PRESSED;
        if (b.m_in_dialog && b.m_route.dialog != nullptr) {
            Scale const s = b.m_route.dialog->scale();
            int const x = device_pixel(b.m_fx, 256, s);
            int const y = device_pixel(b.m_fy, 256, s);
            if (down)
                b.m_route.dialog->events().emplace_back(MouseDown{x, y, which});
            else
                b.m_route.dialog->events().emplace_back(MouseUp{x, y, which});
            return;
        }
        if (!b.m_inside || b.m_route.dialog != nullptr)
            return;
        if (down)
            b.m_route.events->emplace_back(MouseDown{b.m_x, b.m_y, which});
        else
            b.m_route.events->emplace_back(MouseUp{b.m_x, b.m_y, which});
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
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || b.m_route.dialog == nullptr ||
            b.m_keyboard_focus != b.m_route.dialog->surface())
            return;
        Key const k = key == KEY_ENTER || key == KEY_KPENTER ? Key::Return : key == KEY_ESC ? Key::Escape : Key::Other;
        b.m_route.dialog->events().emplace_back(KeyDown{k});
    };
    l.modifiers = [](void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*depressed*/,
                     std::uint32_t /*latched*/, std::uint32_t /*locked*/, std::uint32_t /*group*/) {};
    l.repeat_info = [](void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/, std::int32_t /*delay*/) {};
    return l;
}();

}  // namespace forms::wayland
