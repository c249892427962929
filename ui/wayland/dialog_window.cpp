// The dialog's toplevel: made as the main window's child, configured, shown from its buffers.
#include "ui/wayland/dialog_window.h"

#include <algorithm>

#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace forms::wayland {

namespace {
DialogWindow& self(void* data) {
    return *static_cast<DialogWindow*>(data);
}
}  // namespace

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
    m_width = logical(design.client_width);
    m_height = logical(design.client_height);
    m_surface = wl_compositor_create_surface(parent.compositor);
    if (m_whole)
        wl_surface_set_buffer_scale(m_surface, static_cast<std::int32_t>(m_scale.numerator));
    else
        m_viewport = wp_viewporter_get_viewport(parent.viewporter, m_surface);
    m_buffers.emplace(parent.shm);
    if (parent.decor != nullptr && parent.frame != nullptr) {
        m_frame = parent.decor->decorate(
            m_surface, design.caption, parent.app_id,
            {[this](int w, int h) { return configure(w, h); }, [this] { m_events.emplace_back(Close{}); },
             [this] { wl_surface_commit(m_surface); }},
            parent.frame);
        return;
    }
    m_xdg_surface = xdg_wm_base_get_xdg_surface(parent.wm_base, m_surface);
    xdg_surface_add_listener(m_xdg_surface, &s_xdg_surface, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdg_surface);
    xdg_toplevel_add_listener(m_toplevel, &s_toplevel, this);
    xdg_toplevel_set_title(m_toplevel, design.caption.c_str());
    xdg_toplevel_set_app_id(m_toplevel, parent.app_id);
    if (parent.toplevel != nullptr)
        xdg_toplevel_set_parent(m_toplevel, parent.toplevel);
    // Its size is the layout's: the compositor is asked to keep it.
    xdg_toplevel_set_min_size(m_toplevel, m_width, m_height);
    xdg_toplevel_set_max_size(m_toplevel, m_width, m_height);
    if (parent.decoration_manager != nullptr) {
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(parent.decoration_manager, m_toplevel);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(m_surface);
}

DialogWindow::~DialogWindow() {
    if (m_decoration != nullptr)
        zxdg_toplevel_decoration_v1_destroy(m_decoration);
    if (m_toplevel != nullptr)
        xdg_toplevel_destroy(m_toplevel);
    if (m_xdg_surface != nullptr)
        xdg_surface_destroy(m_xdg_surface);
    m_frame.reset();
    if (m_viewport != nullptr)
        wp_viewport_destroy(m_viewport);
    wl_surface_destroy(m_surface);
    m_buffers.reset();
}

std::pair<int, int> DialogWindow::configure(int width, int height) {
    int const w = width > 0 ? width : m_width;
    int const h = height > 0 ? height : m_height;
    if (w != m_width || h != m_height || !m_configured) {
        m_width = w;
        m_height = h;
        if (m_configured) {
            auto const [dw, dh] = device_size();
            m_events.emplace_back(Resized{dw, dh});
        }
        m_stale = true;
    } else {
        m_commit_due = true;
    }
    m_configured = true;
    return {w, h};
}

std::pair<int, int> DialogWindow::device_size() const {
    return {scaled(m_width, m_scale), scaled(m_height, m_scale)};
}

void DialogWindow::commit() {
    if (m_ack_due) {
        xdg_surface_ack_configure(m_xdg_surface, m_ack_serial);
        m_ack_due = false;
    }
    wl_surface_commit(m_surface);
    m_commit_due = false;
}

void DialogWindow::commit_if_due() {
    if (m_commit_due)
        commit();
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
        wp_viewport_set_destination(m_viewport, m_width, m_height);
    Buffers::attach(*b, m_surface);
    m_stale = false;
    commit();
    return std::nullopt;
}

const xdg_surface_listener DialogWindow::s_xdg_surface = {
    [](void* data, xdg_surface* /*surface*/, std::uint32_t serial) {
        DialogWindow& d = self(data);
        d.configure(d.m_proposed_width, d.m_proposed_height);
        d.m_ack_serial = serial;
        d.m_ack_due = true;
    },
};

const xdg_toplevel_listener DialogWindow::s_toplevel = {
    [](void* data, xdg_toplevel* /*toplevel*/, std::int32_t width, std::int32_t height, wl_array* /*states*/) {
        self(data).m_proposed_width = width;
        self(data).m_proposed_height = height;
    },
    [](void* data, xdg_toplevel* /*toplevel*/) { self(data).m_events.emplace_back(Close{}); },
    [](void* /*data*/, xdg_toplevel* /*toplevel*/, std::int32_t /*width*/, std::int32_t /*height*/) {},
    [](void* /*data*/, xdg_toplevel* /*toplevel*/, wl_array* /*capabilities*/) {},
};

}  // namespace forms::wayland
