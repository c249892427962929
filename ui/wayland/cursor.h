// The pointer's image over the window's content. On Wayland each client sets its own: one
// that sets none keeps whatever the pointer showed before (a resize arrow from a border, say).
#pragma once

#include <wayland-client.h>

#include <cstdint>

struct wl_cursor_theme;

namespace forms::wayland {

struct CursorImage;

// The buffer scale at which an arrow image of width x height device pixels shows nearest the
// theme's size of `pixels` on a surface of integer scale `scale`: a divisor of both sides
// (the compositor refuses a buffer whose sides its scale does not divide), at most `scale`,
// the sharper of two that come as near. A theme has a few sizes only (Adwaita's arrow 24 to
// 96), so at scale 3 its nearest, 64, shows at 2, and at scale 8 its 96 at 4, not at 8 as 12.
[[nodiscard]] int cursor_buffer_scale(int width, int height, int pixels, int scale);

class Cursor {
public:
    Cursor(wl_compositor* compositor, wl_shm* shm) : m_compositor(compositor), m_shm(shm) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The plain arrow of the user's theme (XCURSOR_THEME, XCURSOR_SIZE, XCURSOR_PATH), set
    // for the pointer's entry with this serial, drawn at the integer `scale` of the window's
    // surface: the theme's size times it, shown at its size. Only that one image is read, at
    // the first entry and again when the scale changed, into a buffer of its own; where no
    // theme has one, libwayland-cursor's own arrow. Without any image nothing is set.
    void show(wl_pointer* pointer, std::uint32_t serial, int scale);

private:
    // The arrow from the theme's files, in a buffer of ours; false where none could be had.
    bool load_image(int pixels, int scale);
    // The arrow libwayland-cursor finds, its built-in one where no theme has it.
    void load_library_theme(int pixels, int scale);
    // Shows `buffer` on a surface of its own, at the scale nearest the theme's size.
    void put(wl_buffer* buffer, int width, int height, int hotspot_x, int hotspot_y, int pixels, int scale);
    // Lets go of the surface, the buffer and the theme, if any.
    void unload();

    wl_compositor* m_compositor;
    wl_shm* m_shm;
    wl_buffer* m_buffer = nullptr;  // of the image read, ours
    wl_cursor_theme* m_theme = nullptr;
    wl_surface* m_surface = nullptr;
    int m_scale = 0;  // of the image loaded; 0 before the first entry
    std::int32_t m_hotspot_x = 0;
    std::int32_t m_hotspot_y = 0;
};

}  // namespace forms::wayland
