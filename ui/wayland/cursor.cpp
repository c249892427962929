// The arrow from the cursor theme, on a surface of its own.
#include "ui/wayland/cursor.h"

#include <wayland-cursor.h>

#include <algorithm>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace forms::wayland {

int cursor_buffer_scale(int width, int height, int pixels, int scale) {
    int best = 1;
    for (int d = 2; d <= scale; ++d) {
        if (width % d != 0 || height % d != 0)
            continue;
        // |width/d - pixels| against |width/best - pixels|, in integers: width and d are small.
        long long const off = std::llabs(static_cast<long long>(width) - static_cast<long long>(d) * pixels) * best;
        long long const best_off =
            std::llabs(static_cast<long long>(width) - static_cast<long long>(best) * pixels) * d;
        if (off <= best_off)
            best = d;
    }
    return best;
}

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
        // The user's size, bounded: themes ship 24 to 96, and a size times 8 must stay small.
        char const* size = std::getenv("XCURSOR_SIZE");
        long const asked = size != nullptr ? std::strtol(size, nullptr, 10) : 0;
        int const pixels = asked > 0 ? static_cast<int>(std::min(asked, 256L)) : 24;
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
            wl_cursor_image const& picture = *arrow->images[0];
            auto const width = static_cast<std::int32_t>(std::min(picture.width, 4096U));
            auto const height = static_cast<std::int32_t>(std::min(picture.height, 4096U));
            int const shown = cursor_buffer_scale(width, height, pixels, scale);
            m_surface = wl_compositor_create_surface(m_compositor);
            wl_surface_set_buffer_scale(m_surface, shown);
            wl_surface_attach(m_surface, image, 0, 0);
            wl_surface_damage(m_surface, 0, 0, width, height);
            wl_surface_commit(m_surface);
            // The hotspot is given in the surface's logical pixels.
            m_hotspot_x = static_cast<std::int32_t>(std::min(picture.hotspot_x, 4096U)) / shown;
            m_hotspot_y = static_cast<std::int32_t>(std::min(picture.hotspot_y, 4096U)) / shown;
        }
    }
    if (m_surface != nullptr)
        wl_pointer_set_cursor(pointer, serial, m_surface, m_hotspot_x, m_hotspot_y);
}

}  // namespace forms::wayland
