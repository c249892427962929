// The dialog's toplevel: made as the main window's child, configured, shown from its buffers.
#include "ui/wayland/dialog_window.h"

#include <algorithm>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace forms::wayland {

namespace {
DialogWindow& self(void* data) {
    return *static_cast<DialogWindow*>(data);
}
}  // namespace

DialogWindow::DialogWindow(const DialogParent& parent, const WindowDesign& design, int scale)
    : m_scale(std::max(scale, 1)),
      m_width((std::max(design.client_width, 1) + m_scale - 1) / m_scale),
      m_height((std::max(design.client_height, 1) + m_scale - 1) / m_scale) {
    m_surface = wl_compositor_create_surface(parent.compositor);
    wl_surface_set_buffer_scale(m_surface, m_scale);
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
    wl_surface_destroy(m_surface);
    m_buffers.reset();
}

std::pair<int, int> DialogWindow::configure(int width, int height) {
    int const w = width > 0 ? width : m_width;
    int const h = height > 0 ? height : m_height;
    if (w != m_width || h != m_height || !m_configured) {
        if (m_configured)
            m_events.emplace_back(Resized{w * m_scale, h * m_scale});
        m_width = w;
        m_height = h;
        m_stale = true;
    } else {
        m_commit_due = true;
    }
    m_configured = true;
    return {w, h};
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
    auto taken = m_buffers->take(m_width * m_scale, m_height * m_scale);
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
