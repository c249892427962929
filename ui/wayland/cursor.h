// The pointer's image over the window's content. On Wayland each client sets its own: one
// that sets none keeps whatever the pointer showed before (a resize arrow from a border, say).
#pragma once

#include <wayland-client.h>

#include <cstdint>

struct wl_cursor_theme;

namespace forms::wayland {

class Cursor {
public:
    Cursor(wl_compositor* compositor, wl_shm* shm) : m_compositor(compositor), m_shm(shm) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The plain arrow of the user's theme (XCURSOR_THEME, XCURSOR_SIZE; libwayland-cursor's
    // own where there is none), set for the pointer's entry with this serial, drawn at the
    // integer `scale` of the window's surface: the theme's size times it, shown at its size.
    // The theme is loaded at the first entry, not at start-up, and again when the scale
    // changed. Without any image nothing is set.
    void show(wl_pointer* pointer, std::uint32_t serial, int scale);

private:
    // Lets go of the theme and the surface, if any.
    void unload();

    wl_compositor* m_compositor;
    wl_shm* m_shm;
    wl_cursor_theme* m_theme = nullptr;
    wl_surface* m_surface = nullptr;
    int m_scale = 0;  // of the theme loaded; 0 before the first entry
    std::int32_t m_hotspot_x = 0;
    std::int32_t m_hotspot_y = 0;
};

}  // namespace forms::wayland
