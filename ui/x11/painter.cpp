// Puts a scene's parts into a window of ours and waits until the server has read them: the
// face by fills, the picture from the bitmap's own segment, else converted or copied into a
// segment of ours, else through the connection in bands.
#include "ui/x11/painter.h"

#include <xcb/shm.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/forms/words.h"

namespace forms::x11 {

void Painter::make_gc(xcb_window_t window, gfx::Pixel face) {
    m_gc = xcb_generate_id(m_x.get());
    std::uint32_t const gc_values[] = {0, 0};
    xcb_create_gc(m_x.get(), m_gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gc_values);
    set_face(face);
}

void Painter::set_face(gfx::Pixel face) {
    if (m_face_set && face == m_face)
        return;
    m_face = face;
    m_face_set = true;
    std::uint32_t const v = m_visual.format.value(face);
    xcb_change_gc(m_x.get(), m_gc, XCB_GC_FOREGROUND, &v);
}

forms::Outcome Painter::show(xcb_window_t w, const forms::Scene& scene, const std::vector<TRect>& areas) {
    if (w == 0)
        return forms::Failure{forms::Failure::Kind::ShowWindow, "it is not open"};
    forms::Outcome outcome;
    try {
        for (TRect const& r : areas)
            put(w, scene, r);
    } catch (const std::bad_alloc&) {
        // Only converting for an unusual visual needs memory of its own.
        outcome = forms::Failure{forms::Failure::Kind::ShowWindow, std::string(forms::out_of_memory)};
    }
    await_puts();
    return outcome;
}

void Painter::put(xcb_window_t w, const forms::Scene& scene, TRect area) {
    forms::Scene::Parts const parts = scene.parts(area);
    xcb_rectangle_t rects[4];
    for (int i = 0; i < parts.faces; ++i) {
        TRect const& r = parts.face[static_cast<std::size_t>(i)];
        rects[i] = {static_cast<std::int16_t>(r.Left), static_cast<std::int16_t>(r.Top),
                    static_cast<std::uint16_t>(r.Right - r.Left), static_cast<std::uint16_t>(r.Bottom - r.Top)};
    }
    if (parts.faces > 0) {
        set_face(scene.face);
        xcb_poly_fill_rectangle(m_x.get(), w, m_gc, static_cast<std::uint32_t>(parts.faces), rects);
    }
    if (!parts.picture.empty())
        put_picture(w, scene, parts.picture);
}

void Painter::put_picture(xcb_window_t window, const forms::Scene& scene, TRect p) {
    xcb_connection_t* const c = m_x.get();
    gfx::ConstPixelView const& pic = scene.picture;
    int const sx = p.Left - scene.left;
    int const sy = p.Top - scene.top;
    auto const w = static_cast<std::uint16_t>(p.Right - p.Left);
    auto const h = static_cast<std::uint16_t>(p.Bottom - p.Top);
    auto const dx = static_cast<std::int16_t>(p.Left);
    auto const dy = static_cast<std::int16_t>(p.Top);
    std::size_t const whole = static_cast<std::size_t>(pic.stride) * static_cast<std::size_t>(pic.height) * 4;
    // The bitmap's own segment: the server reads the pixels where the program drew them.
    if (m_visual.format.native() && m_completion != 0) {
        if (auto const place = m_segments.find(pic.pixels, whole)) {
            xcb_shm_put_image(c, window, m_gc, static_cast<std::uint16_t>(pic.stride),
                              static_cast<std::uint16_t>(pic.height), static_cast<std::uint16_t>(sx),
                              static_cast<std::uint16_t>(sy), w, h, dx, dy, m_visual.format.depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 1, place->id, place->offset);
            ++m_pending;
            return;
        }
    }
    std::size_t const line = m_visual.format.bytes_per_line(w);
    auto const fill_rows = [&](std::uint8_t* out, int first, int rows) {
        for (int y = 0; y < rows; ++y) {
            gfx::Pixel const* src = pic.row(sy + first + y) + sx;
            std::uint8_t* const dst = out + static_cast<std::size_t>(y) * line;
            if (m_visual.format.native())
                std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
            else
                m_visual.format.convert(src, w, dst);
        }
    };
    // Converted (or copied from the heap) into a segment of ours, then put from there.
    if (m_completion != 0 && m_segments.transport() != Transport::None) {
        std::size_t const bytes = line * h;
        if (m_staging == nullptr || m_staging->size() < bytes)
            m_staging = m_segments.make(bytes);
        if (m_staging != nullptr) {
            fill_rows(m_staging->bytes(), 0, h);
            auto const total =
                static_cast<std::uint16_t>(line * 8 / static_cast<std::size_t>(m_visual.format.bits_per_pixel));
            xcb_shm_put_image(c, window, m_gc, total, h, 0, 0, w, h, dx, dy, m_visual.format.depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 1, m_staging->id(), 0);
            ++m_pending;
            return;
        }
    }
    // No shared memory: through the connection, in bands that each fit one request.
    std::size_t const room = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    int const band = static_cast<int>(std::clamp<std::size_t>(room / line, 1, h));
    m_band.resize(line * static_cast<std::size_t>(band));
    for (int y = 0; y < h; y += band) {
        int const rows = std::min(band, h - y);
        fill_rows(m_band.data(), y, rows);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc, w, static_cast<std::uint16_t>(rows), dx,
                      static_cast<std::int16_t>(dy + y), 0, m_visual.format.depth,
                      static_cast<std::uint32_t>(line * static_cast<std::size_t>(rows)), m_band.data());
    }
}

// The segment may be drawn into again only once the server has read it. Events that arrive
// meanwhile are kept, in order, for the loop.
void Painter::await_puts() {
    while (m_pending > 0) {
        EventPtr e = m_x.next_arrived(true);
        if (e == nullptr)
            return;  // stopped: the loop ends, and nothing is drawn again
        if (e->response_type == 0) {
            // A put into a dialog another program destroyed meanwhile fails, and completes never.
            auto const& error = reinterpret_cast<const xcb_generic_error_t&>(*e);
            if (!(forgiven && forgiven(error)))
                m_x.refused(error);
            if (error.major_code == m_shm_major && error.minor_code == XCB_SHM_PUT_IMAGE)
                --m_pending;
            continue;
        }
        if ((e->response_type & 0x7F) == m_completion)
            --m_pending;
        else
            m_x.hold(std::move(e));
    }
}

}  // namespace forms::x11
