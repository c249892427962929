// The dialog's toplevel: made as the main window's child, configured, shown from its buffers.
#include "ui/wayland/dialog_window.h"

#include <algorithm>

#include "viewporter-client-protocol.h"

namespace forms::wayland {

DialogWindow::DialogWindow(const DialogParent& parent, const WindowDesign& design, Scale scale)
    : m_scale(scale.valid() ? scale : Scale{}),
      m_whole(m_scale.numerator % m_scale.denominator == 0 || parent.viewporter == nullptr) {
    if (m_whole)
        m_scale = {(m_scale.numerator + m_scale.denominator - 1) / m_scale.denominator, 1};
    // The logical size: device pixels at the inverse scale, rounded up where the scale is whole
    // so that no device pixel of the box is cut off.
    auto const logical = [&](int device) {
        std::int64_t const d = std::max(device, 1);
        if (m_whole)
            return static_cast<int>((d + m_scale.numerator - 1) / m_scale.numerator);
        return std::max(scaled(static_cast<int>(d), {m_scale.denominator, m_scale.numerator}), 1);
    };
    m_surface = wl_compositor_create_surface(parent.compositor);
    if (m_whole)
        wl_surface_set_buffer_scale(m_surface, static_cast<std::int32_t>(m_scale.numerator));
    else
        m_viewport = wp_viewporter_get_viewport(parent.viewporter, m_surface);
    m_buffers.emplace(parent.shm);
    // Its size is the layout's: the compositor is asked to keep it.
    m_toplevel.emplace(parent.shell, m_surface, design.caption, logical(design.client_width),
                       logical(design.client_height),
                       Toplevel::Callbacks{[this] {
                                               auto const [dw, dh] = device_size();
                                               m_events.emplace_back(Resized{dw, dh});
                                           },
                                           [this] { m_events.emplace_back(Close{}); },
                                           {},
                                           {}},
                       parent.main, true);
}

DialogWindow::~DialogWindow() {
    m_toplevel.reset();
    if (m_viewport != nullptr)
        wp_viewport_destroy(m_viewport);
    wl_surface_destroy(m_surface);
    m_buffers.reset();
}

std::pair<int, int> DialogWindow::device_size() const {
    return {scaled(m_toplevel->width(), m_scale), scaled(m_toplevel->height(), m_scale)};
}

Outcome DialogWindow::present(const Scene& scene) {
    auto const [dw, dh] = device_size();
    auto taken = m_buffers->take(dw, dh);
    if (auto* f = std::get_if<Failure>(&taken))
        return std::move(*f);
    Buffers::Buffer* const b = std::get<Buffers::Buffer*>(taken);
    if (b == nullptr)
        return std::nullopt;  // both held: shown once one is released
    // The whole buffer: the scene, and its face where the content is larger.
    Scene whole = scene;
    whole.width = b->width;
    whole.height = b->height;
    whole.compose(Buffers::pixels(*b));
    if (m_viewport != nullptr)
        wp_viewport_set_destination(m_viewport, m_toplevel->width(), m_toplevel->height());
    Buffers::attach(*b, m_surface);
    m_toplevel->shown();
    return std::nullopt;
}

}  // namespace forms::wayland
