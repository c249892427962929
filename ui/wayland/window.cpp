// A window of ours on Wayland: its surface framed, its scale said with each buffer, its scene
// shown in a buffer of its device size.
#include "ui/wayland/window.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "ui/wayland/shm_layout.h"
#include "viewporter-client-protocol.h"

namespace forms::wayland {

namespace {
bool whole(Scale s) {
    return s.numerator % s.denominator == 0;
}
}  // namespace

Window::Window(const Globals& globals, Role role, Scale scale)
    : m_wl(globals.wl),
      m_viewporter(globals.viewporter),
      m_events(globals.events),
      m_role(role),
      m_scale(scale.valid() ? scale : Scale{}),
      m_surface(wl_compositor_create_surface(globals.compositor)),
      m_buffers(globals.shm) {}

// The frame before the surface it frames; the viewport with it.
Window::~Window() {
    m_top.reset();
    if (m_viewport != nullptr)
        wp_viewport_destroy(m_viewport);
    wl_surface_destroy(m_surface);
}

void Window::frame(const Shell& shell, const std::string& title, Size logical, Toplevel::Callbacks callbacks,
                   const Window* parent, bool fixed) {
    m_top.reset();
    m_framing = {title, callbacks, parent, fixed};
    m_resized = std::move(callbacks.resized);
    callbacks.resized = [this] { configured(); };
    callbacks.close = [this, close = std::move(callbacks.close)] {
        if (close)
            close();
        m_events.push_back({m_role, Close{}});
    };
    m_top.emplace(shell, m_surface, title, logical.width, logical.height, std::move(callbacks),
                  parent != nullptr && parent->m_top ? &*parent->m_top : nullptr, fixed);
}

void Window::reframe(const Shell& shell) {
    Size const logical{m_top->width(), m_top->height()};
    m_top.reset();
    wl_surface_attach(m_surface, nullptr, 0, 0);
    wl_surface_commit(m_surface);
    Framing f = m_framing;
    frame(shell, f.title, logical, std::move(f.callbacks), f.parent, f.fixed);
}

int Window::integer_scale() const {
    return static_cast<int>((m_scale.numerator + m_scale.denominator - 1) / m_scale.denominator);
}

Size Window::device_size() const {
    return {scaled(m_top->width(), m_scale), scaled(m_top->height(), m_scale)};
}

Size Window::logical_size(Size device, Scale scale) {
    auto const logical = [&](int d) {
        std::int64_t const n = std::max(d, 1);
        if (whole(scale))
            return static_cast<int>((n * scale.denominator + scale.numerator - 1) / scale.numerator);
        return std::max(scaled(static_cast<int>(n), {scale.denominator, scale.numerator}), 1);
    };
    return {logical(device.width), logical(device.height)};
}

void Window::rescale(Scale scale) {
    m_scale = scale;
    if (!m_top || !m_top->configured())
        return;
    m_events.push_back({m_role, Rescaled{scale}});
    configured();
    m_top->set_stale();
}

void Window::configured() {
    if (m_resized)
        m_resized();
    Size const d = device_size();
    if (d != m_told) {
        m_told = d;
        m_events.push_back({m_role, Resized{d.width, d.height}});
    }
}

Outcome Window::present(const Scene& scene) {
    if (scene.width < 1 || scene.height < 1)
        return std::nullopt;
    Buffers::Buffer* b = nullptr;
    // During a resize burst the compositor may hold both: the paint waits, it is not dropped.
    for (;;) {
        if (m_told != Size{scene.width, scene.height})
            return std::nullopt;
        auto taken = m_buffers.take(scene.width, scene.height);
        if (auto* f = std::get_if<Failure>(&taken)) {
            if (m_role == Role::Main && m_shown.width == 0)
                throw FatalError(FatalError::Kind::CannotShow, m_wl.display(), f->reason);
            refused(scene);
            return std::move(*f);
        }
        b = std::get<Buffers::Buffer*>(taken);
        if (b != nullptr)
            break;
        m_wl.wait();
        if (m_wl.stopped())
            return std::nullopt;
    }
    gfx::PixelView const pixels = Buffers::pixels(*b);
    scene.compose(pixels);
    to_xrgb8888(pixels);
    describe_buffer();
    Buffers::attach(*b, m_surface);
    m_shown = {m_top->width(), m_top->height()};
    m_top->shown();
    m_wl.flush();
    return std::nullopt;
}

// The compositor then takes the last buffer's size as the window's, so the Host goes back to
// it too, and the window keeps showing its last picture; nothing is tried again until the
// next change. (libdecor has answered for itself, and its frame keeps the size asked for.)
void Window::refused(const Scene& scene) {
    m_top->kept();
    if (m_top->plain() && m_shown.width > 0 && m_told == Size{scene.width, scene.height}) {
        m_top->take_size(m_shown.width, m_shown.height);
        configured();
    }
    m_top->commit();
    m_wl.flush();
}

void Window::describe_buffer() {
    int const buffer_scale = whole(m_scale) ? static_cast<int>(m_scale.numerator / m_scale.denominator) : 1;
    if (buffer_scale != m_buffer_scale) {
        wl_surface_set_buffer_scale(m_surface, buffer_scale);
        m_buffer_scale = buffer_scale;
    }
    if (!whole(m_scale)) {
        if (m_viewport == nullptr)
            m_viewport = wp_viewporter_get_viewport(m_viewporter, m_surface);
        wp_viewport_set_destination(m_viewport, m_top->width(), m_top->height());
        m_viewport_set = true;
    } else if (m_viewport_set) {
        wp_viewport_set_destination(m_viewport, -1, -1);
        m_viewport_set = false;
    }
}

}  // namespace forms::wayland
