// The arrow from the cursor theme, on a surface of its own.
#include "ui/wayland/cursor.h"

#include <wayland-cursor.h>

#include <algorithm>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace forms::wayland {

Cursor::~Cursor() {
    unload();
}

void Cursor::unload() {
    if (m_surface != nullptr)
        wl_surface_destroy(m_surface);
    if (m_theme != nullptr)
        wl_cursor_theme_destroy(m_theme);
    m_surface = nullptr;
    m_theme = nullptr;
}

void Cursor::show(wl_pointer* pointer, std::uint32_t serial, int scale) {
    scale = std::max(scale, 1);
    if (m_scale != scale) {
        m_scale = scale;
        unload();
        char const* size = std::getenv("XCURSOR_SIZE");
        int const pixels = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : 24;
        m_theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, m_shm);
#ifdef __GLIBC__
        // Loading reads every cursor of the theme through the heap and frees it, below the
        // theme's own small blocks, where glibc keeps it resident: 2.2 MiB at scale 8.
        malloc_trim(0);
#endif
        wl_cursor* arrow = nullptr;
        if (m_theme != nullptr)
            arrow = wl_cursor_theme_get_cursor(m_theme, "left_ptr");
        if (arrow == nullptr && m_theme != nullptr)
            arrow = wl_cursor_theme_get_cursor(m_theme, "default");
        wl_buffer* const image = arrow != nullptr ? wl_cursor_image_get_buffer(arrow->images[0]) : nullptr;
        if (image != nullptr) {
            m_surface = wl_compositor_create_surface(m_compositor);
            wl_surface_set_buffer_scale(m_surface, scale);
            wl_surface_attach(m_surface, image, 0, 0);
            wl_surface_damage(m_surface, 0, 0, static_cast<std::int32_t>(arrow->images[0]->width),
                              static_cast<std::int32_t>(arrow->images[0]->height));
            wl_surface_commit(m_surface);
            // The hotspot is given in the surface's logical pixels.
            m_hotspot_x = static_cast<std::int32_t>(arrow->images[0]->hotspot_x) / scale;
            m_hotspot_y = static_cast<std::int32_t>(arrow->images[0]->hotspot_y) / scale;
        }
    }
    if (m_surface != nullptr)
        wl_pointer_set_cursor(pointer, serial, m_surface, m_hotspot_x, m_hotspot_y);
}

}  // namespace forms::wayland
