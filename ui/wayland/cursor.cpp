// The arrow from the cursor theme, on a surface of its own.
#include "ui/wayland/cursor.h"

#include <sys/mman.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <variant>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "ui/wayland/buffers.h"
#include "ui/wayland/xcursor.h"

namespace forms::wayland {

namespace {

// The names themes give the plain arrow.
constexpr std::array<std::string_view, 4> arrow_names{"left_ptr", "default", "arrow", "top_left_arrow"};

}  // namespace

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
    if (m_buffer != nullptr)
        wl_buffer_destroy(m_buffer);
    if (m_theme != nullptr)
        wl_cursor_theme_destroy(m_theme);
    m_surface = nullptr;
    m_buffer = nullptr;
    m_theme = nullptr;
}

void Cursor::put(wl_buffer* buffer, int width, int height, int hotspot_x, int hotspot_y, int pixels, int scale) {
    int const shown = cursor_buffer_scale(width, height, pixels, scale);
    m_surface = wl_compositor_create_surface(m_compositor);
    wl_surface_set_buffer_scale(m_surface, shown);
    wl_surface_attach(m_surface, buffer, 0, 0);
    wl_surface_damage(m_surface, 0, 0, width, height);
    wl_surface_commit(m_surface);
    // The hotspot is given in the surface's logical pixels.
    m_hotspot_x = hotspot_x / shown;
    m_hotspot_y = hotspot_y / shown;
}

bool Cursor::load_image(int pixels, int scale) {
    auto const path = cursor_path(std::getenv("XCURSOR_PATH"), std::getenv("HOME"));
    for (const std::string& file : cursor_files(path, std::getenv("XCURSOR_THEME"), arrow_names)) {
        std::optional<CursorImage> const image = read_cursor_file(file, pixels * scale);
        if (!image)
            continue;
        // At most 1024 x 1024 pixels: 4 MiB, checked as the file was read.
        std::size_t const bytes = image->pixels.size() * sizeof(std::uint32_t);
        auto made = share_memory(m_shm, bytes, "tplot-cursor");
        if (std::holds_alternative<Failure>(made))
            return false;
        auto const [pool, memory] = std::get<SharedMemory>(made);
        std::memcpy(memory, image->pixels.data(), bytes);
        // The compositor reads it through its own mapping; this program never writes it again.
        ::munmap(memory, bytes);
        m_buffer =
            wl_shm_pool_create_buffer(pool, 0, image->width, image->height, image->width * 4, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        put(m_buffer, image->width, image->height, image->hotspot_x, image->hotspot_y, pixels, scale);
        return true;
    }
    return false;
}

void Cursor::load_library_theme(int pixels, int scale) {
    m_theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels * scale, m_shm);
#ifdef __GLIBC__
    // Loading reads every cursor it finds through the heap and frees it, below the theme's own
    // small blocks, where glibc would keep it resident.
    malloc_trim(0);
#endif
    wl_cursor* arrow = nullptr;
    for (std::size_t i = 0; m_theme != nullptr && arrow == nullptr && i < 2; ++i)
        arrow = wl_cursor_theme_get_cursor(m_theme, arrow_names[i].data());
    wl_buffer* const image = arrow != nullptr ? wl_cursor_image_get_buffer(arrow->images[0]) : nullptr;
    if (image == nullptr)
        return;
    wl_cursor_image const& picture = *arrow->images[0];
    auto const side = [](std::uint32_t n) { return static_cast<int>(std::min(n, 4096U)); };
    put(image, side(picture.width), side(picture.height), side(picture.hotspot_x), side(picture.hotspot_y), pixels,
        scale);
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
        if (!load_image(pixels, scale))
            load_library_theme(pixels, scale);
    }
    if (m_surface != nullptr)
        wl_pointer_set_cursor(pointer, serial, m_surface, m_hotspot_x, m_hotspot_y);
}

}  // namespace forms::wayland
