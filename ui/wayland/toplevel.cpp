// A window's frame: made plain or by libdecor, configured, and its configures acknowledged.
#include "ui/wayland/toplevel.h"

#include "ui/forms/sizing.h"

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace forms::wayland {

namespace {
// Gives a surface its window role, through a libdecor frame or a plain xdg toplevel, and settles
// the size each configure leads to. Both paths meet in configure: libdecor calls it through a
// callback, while the plain path first stores the proposed size and then applies it when the
// xdg_surface event closes the sequence. A new size marks the window stale until a buffer is
// shown; an unchanged one owes a bare commit. The plain path's acknowledgement waits for that
// commit. Listeners and callbacks hold this object's address, so it must stay in place while they
// live.
Toplevel& self(void* data) {
    return *static_cast<Toplevel*>(data);
}
}  // namespace

Toplevel::Toplevel(const Shell& shell, wl_surface* surface, const std::string& title, int width, int height,
                   Callbacks callbacks, const Toplevel* parent, bool fixed)
    : m_surface(surface), m_callbacks(std::move(callbacks)), m_width(width), m_height(height), m_fixed(fixed) {
    // A child uses libdecor only under a parent that does, since each kind of frame is linked to a
    // parent of its own kind. On this path the xdg pointers stay null, which plain() and the
    // destructor test.
    if (shell.decor != nullptr && (parent == nullptr || parent->m_frame != nullptr)) {
        m_frame = shell.decor->decorate(m_surface, title, shell.app_id,
                                        {[this](int w, int h) { return configure(w, h); },
                                         [this] { m_callbacks.close(); }, [this] { wl_surface_commit(m_surface); }},
                                        parent != nullptr ? parent->m_frame.get() : nullptr,
                                        fixed ? std::optional<Size>(Size{m_width, m_height}) : std::nullopt);
        return;
    }
    m_xdg_surface = xdg_wm_base_get_xdg_surface(shell.wm_base, m_surface);
    xdg_surface_add_listener(m_xdg_surface, &s_xdg_surface, this);
    m_toplevel = xdg_surface_get_toplevel(m_xdg_surface);
    xdg_toplevel_add_listener(m_toplevel, &s_toplevel, this);
    xdg_toplevel_set_title(m_toplevel, title.c_str());
    xdg_toplevel_set_app_id(m_toplevel, shell.app_id);
    if (parent != nullptr && parent->m_toplevel != nullptr)
        xdg_toplevel_set_parent(m_toplevel, parent->m_toplevel);
    // Equal minimum and maximum sizes are how xdg-shell expresses a window that can't be resized.
    if (fixed) {
        xdg_toplevel_set_min_size(m_toplevel, m_width, m_height);
        xdg_toplevel_set_max_size(m_toplevel, m_width, m_height);
    }
    if (shell.decoration_manager != nullptr) {
        m_decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(shell.decoration_manager, m_toplevel);
        zxdg_toplevel_decoration_v1_add_listener(m_decoration, &s_decoration, this);
        zxdg_toplevel_decoration_v1_set_mode(m_decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // This first commit carries no buffer: xdg-shell wants one to prompt the first configure, and
    // a buffer attached before that is a protocol error.
    wl_surface_commit(m_surface);
}

// Newest first; the surface stays its owner's.
Toplevel::~Toplevel() {
    // The protocols demand this order: the decoration goes before its toplevel, and the toplevel
    // before its xdg_surface.
    if (m_decoration != nullptr)
        zxdg_toplevel_decoration_v1_destroy(m_decoration);
    if (m_toplevel != nullptr)
        xdg_toplevel_destroy(m_toplevel);
    if (m_xdg_surface != nullptr)
        xdg_surface_destroy(m_xdg_surface);
    m_frame.reset();
}

std::pair<int, int> Toplevel::configure(int width, int height) {
    int w = width > 0 ? width : m_width;
    int h = height > 0 ? height : m_height;
    // Our own size within the bounds, by the rule every window system's size is fitted by.
    // Without bounds the work area is not known: at open, the screen's size stands for it.
    std::optional<Size> room = m_bounds;
    Frame frame;
    if (!room && !m_configured && m_callbacks.screen) {
        room = m_callbacks.screen();
        frame = decoration();
        // Remembered only when both sides were left to us, so fit_frame never overrides a size the
        // compositor chose.
        if (width <= 0 && height <= 0)
            m_screen = room;
    }
    // Only the sides left open take the fitted value: for a proposed 800 x 0, the width stays 800
    // and the height alone comes from the fit.
    if (room && !m_fixed && (width <= 0 || height <= 0)) {
        TRect const fitted = fit_window({0, 0, w, h}, frame, {0, 0, room->width, room->height});
        if (width <= 0)
            w = fitted.Right - fitted.Left;
        if (height <= 0)
            h = fitted.Bottom - fitted.Top;
    }
    // After a refusal the old size is back, so any configure but the first falls to the else
    // branch below and is still answered by a commit.
    if (m_callbacks.fits && !m_callbacks.fits(w, h)) {
        m_callbacks.refused(w, h);
        w = m_width;
        h = m_height;
    }
    // The first configure counts as a change even at the same size, because no buffer has been
    // shown yet.
    if (w != m_width || h != m_height || !m_configured) {
        m_width = w;
        m_height = h;
        m_stale = true;
        m_configured = true;
        m_callbacks.resized();
    } else {
        m_commit_due = true;
    }
    m_configured = true;
    return {w, h};
}

Frame Toplevel::decoration() const {
    // No side of a frame is taken to be larger than the largest screen's side.
    constexpr int most = 1 << 16;
    return m_frame != nullptr ? Decor::extents(*m_frame, most) : Frame{};
}

void Toplevel::fit_frame() {
    if (m_frame == nullptr || !m_screen || m_fixed)
        return;
    TRect const fitted = fit_window({0, 0, m_width, m_height}, decoration(), {0, 0, m_screen->width, m_screen->height});
    int const w = fitted.Right - fitted.Left;
    int const h = fitted.Bottom - fitted.Top;
    if (w == m_width && h == m_height)
        return;
    // Stored before the callback runs, because Window::configured works out the device size from
    // width() and height().
    m_width = w;
    m_height = h;
    m_stale = true;
    Decor::resize(*m_frame, w, h);
    m_callbacks.resized();
}

void Toplevel::commit() {
    // Must precede the commit it applies to. If serials 7 and 8 arrive before a paint, only 8 is
    // acknowledged, which covers both. With libdecor this is never due.
    if (m_ack_due) {
        xdg_surface_ack_configure(m_xdg_surface, m_ack_serial);
        m_ack_due = false;
    }
    wl_surface_commit(m_surface);
    m_commit_due = false;
}

bool Toplevel::commit_if_due() {
    if (!m_commit_due)
        return false;
    commit();
    return true;
}

const xdg_surface_listener Toplevel::s_xdg_surface = [] {
    xdg_surface_listener l{};  // version 1, and no event later ones add
    l.configure = [](void* data, xdg_surface* /*surface*/, std::uint32_t serial) {
        Toplevel& t = self(data);
        // Runs after the toplevel events of the same sequence, so the bounds and proposed size are
        // already in.
        t.configure(t.m_proposed_width, t.m_proposed_height);
        t.m_ack_serial = serial;
        t.m_ack_due = true;
    };
    return l;
}();

const xdg_toplevel_listener Toplevel::s_toplevel = [] {
    xdg_toplevel_listener l{};  // version 4, as xdg_wm_base is bound at most
    // Version 4: the most the window should take. A size of 0 says nothing of that side.
    l.configure_bounds = [](void* data, xdg_toplevel* /*toplevel*/, std::int32_t width, std::int32_t height) {
        // A pair with either side at 0 is dropped whole, and earlier bounds stay.
        if (width > 0 && height > 0)
            self(data).m_bounds = Size{width, height};
    };
    l.configure = [](void* data, xdg_toplevel* /*toplevel*/, std::int32_t width, std::int32_t height,
                     wl_array* /*states*/) {
        self(data).m_proposed_width = width;
        self(data).m_proposed_height = height;
    };
    l.close = [](void* data, xdg_toplevel* /*toplevel*/) { self(data).m_callbacks.close(); };
    return l;
}();

const zxdg_toplevel_decoration_v1_listener Toplevel::s_decoration = [] {
    zxdg_toplevel_decoration_v1_listener l{};  // version 1
    l.configure = [](void* data, zxdg_toplevel_decoration_v1* /*decoration*/, std::uint32_t mode) {
        self(data).m_client_side = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
    };
    return l;
}();

}  // namespace forms::wayland
