// What a compositor may say of scales and sizes, said by a compositor of the fuzzer's own on
// the other end of a socket in this process: outputs coming and going at any scale, the
// surface entering and leaving them, a preferred fractional scale, toplevel configures of any
// size. As SurfaceScale and the toplevel take them (the backend's check on sizes between): the
// scale stays within 0.5 to 8, whole where no viewport shows it; the window's size is one whose
// picture can be had, or the one it had; and the acknowledgements it sends are of configures
// it was sent.
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fractional-scale-v1-server-protocol.h"
#include "ui/forms/memory.h"
#include "ui/forms/scale.h"
#include "ui/forms/sizing.h"
#include "ui/wayland/connection.h"
#include "ui/wayland/surface_scale.h"
#include "ui/wayland/toplevel.h"
#include "ui/wayland/window.h"
#include "viewporter-server-protocol.h"
#include "xdg-output-unstable-v1-server-protocol.h"
#include "xdg-shell-client-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

// An output of the fuzzer's compositor, and what the client bound of it.
struct ServerOutput {
    wl_global* global = nullptr;  // null once removed
    wl_resource* bound = nullptr;
    wl_resource* xdg = nullptr;  // its logical size, once asked for
    std::int32_t scale = 1;      // said as it is bound
};

// What the fuzzer's compositor made and was asked for.
struct Server {
    wl_display* display = nullptr;
    std::array<ServerOutput, 8> outputs;
    std::size_t output_count = 0;
    wl_resource* surface = nullptr;
    wl_resource* xdg_surface = nullptr;
    wl_resource* toplevel = nullptr;
    wl_resource* fractional = nullptr;
    std::uint32_t serial = 0;
    wl_resource* attached = nullptr;  // the buffer the next commit shows
    wl_resource* shown = nullptr;     // the one shown, held until another replaces it
    std::int32_t buffer_scale = 1;
    std::optional<forms::Size> bounds;                 // the last configure_bounds of some size sent
    std::pair<std::int32_t, std::int32_t> proposed{};  // the last configure's size
};
Server* server = nullptr;

void destroy_resource(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct wl_surface_interface surface_impl = [] {
    struct wl_surface_interface i {};
    i.destroy = destroy_resource;
    i.attach = [](wl_client*, wl_resource*, wl_resource* buffer, std::int32_t, std::int32_t) {
        server->attached = buffer;
    };
    i.damage = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
    i.frame = [](wl_client* c, wl_resource* r, std::uint32_t id) {
        wl_resource_create(c, &wl_callback_interface, 1, id);
        (void)r;
    };
    i.set_opaque_region = [](wl_client*, wl_resource*, wl_resource*) {};
    i.set_input_region = [](wl_client*, wl_resource*, wl_resource*) {};
    // Holds the buffer it shows until another replaces it, as weston's pixman renderer does;
    // a buffer's sides are a multiple of the buffer scale.
    i.commit = [](wl_client*, wl_resource*) {
        if (server->attached == nullptr)
            return;
        if (wl_shm_buffer* const b = wl_shm_buffer_get(server->attached))
            check(wl_shm_buffer_get_width(b) % server->buffer_scale == 0 &&
                  wl_shm_buffer_get_height(b) % server->buffer_scale == 0);
        if (server->shown != nullptr && server->shown != server->attached)
            wl_buffer_send_release(server->shown);
        server->shown = std::exchange(server->attached, nullptr);
    };
    i.set_buffer_transform = [](wl_client*, wl_resource*, std::int32_t) {};
    // The protocol's invalid_scale: a buffer scale below 1.
    i.set_buffer_scale = [](wl_client*, wl_resource*, std::int32_t scale) {
        check(scale >= 1 && scale <= 8);
        server->buffer_scale = scale;
    };
    i.damage_buffer = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
    return i;
}();

const struct wl_compositor_interface compositor_impl = [] {
    struct wl_compositor_interface i {};
    i.create_surface = [](wl_client* c, wl_resource* r, std::uint32_t id) {
        wl_resource* s = wl_resource_create(c, &wl_surface_interface, wl_resource_get_version(r), id);
        wl_resource_set_implementation(s, &surface_impl, nullptr, nullptr);
        server->surface = s;
    };
    i.create_region = [](wl_client*, wl_resource*, std::uint32_t) { std::abort(); };
    return i;
}();

const struct wl_output_interface output_impl = [] {
    struct wl_output_interface i {};
    i.release = destroy_resource;
    return i;
}();

const struct xdg_toplevel_interface toplevel_impl = [] {
    struct xdg_toplevel_interface i {};
    i.destroy = destroy_resource;
    i.set_parent = [](wl_client*, wl_resource*, wl_resource*) {};
    i.set_title = [](wl_client*, wl_resource*, const char*) {};
    i.set_app_id = [](wl_client*, wl_resource*, const char*) {};
    i.show_window_menu = [](wl_client*, wl_resource*, wl_resource*, std::uint32_t, std::int32_t, std::int32_t) {};
    i.move = [](wl_client*, wl_resource*, wl_resource*, std::uint32_t) {};
    i.resize = [](wl_client*, wl_resource*, wl_resource*, std::uint32_t, std::uint32_t) {};
    i.set_max_size = [](wl_client*, wl_resource*, std::int32_t, std::int32_t) {};
    i.set_min_size = [](wl_client*, wl_resource*, std::int32_t, std::int32_t) {};
    i.set_maximized = [](wl_client*, wl_resource*) {};
    i.unset_maximized = [](wl_client*, wl_resource*) {};
    i.set_fullscreen = [](wl_client*, wl_resource*, wl_resource*) {};
    i.unset_fullscreen = [](wl_client*, wl_resource*) {};
    i.set_minimized = [](wl_client*, wl_resource*) {};
    return i;
}();

const struct xdg_surface_interface xdg_surface_impl = [] {
    struct xdg_surface_interface i {};
    i.destroy = destroy_resource;
    i.get_toplevel = [](wl_client* c, wl_resource* r, std::uint32_t id) {
        wl_resource* t = wl_resource_create(c, &xdg_toplevel_interface, wl_resource_get_version(r), id);
        wl_resource_set_implementation(t, &toplevel_impl, nullptr, nullptr);
        server->toplevel = t;
    };
    i.get_popup = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, wl_resource*) { std::abort(); };
    i.set_window_geometry = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
    i.ack_configure = [](wl_client*, wl_resource*, std::uint32_t serial) { check(serial <= server->serial); };
    return i;
}();

const struct xdg_wm_base_interface wm_base_impl = [] {
    struct xdg_wm_base_interface i {};
    i.destroy = destroy_resource;
    i.create_positioner = [](wl_client*, wl_resource*, std::uint32_t) { std::abort(); };
    i.get_xdg_surface = [](wl_client* c, wl_resource* r, std::uint32_t id, wl_resource* /*surface*/) {
        wl_resource* s = wl_resource_create(c, &xdg_surface_interface, wl_resource_get_version(r), id);
        wl_resource_set_implementation(s, &xdg_surface_impl, nullptr, nullptr);
        server->xdg_surface = s;
    };
    i.pong = [](wl_client*, wl_resource*, std::uint32_t) {};
    return i;
}();

const struct wp_viewport_interface viewport_impl = [] {
    struct wp_viewport_interface i {};
    i.destroy = destroy_resource;
    i.set_source = [](wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t, wl_fixed_t, wl_fixed_t) {};
    // The protocol's bad_value: a destination of positive sides, or unset (-1, -1).
    i.set_destination = [](wl_client*, wl_resource*, std::int32_t w, std::int32_t h) {
        check((w > 0 && h > 0) || (w == -1 && h == -1));
    };
    return i;
}();

const struct wp_viewporter_interface viewporter_impl = [] {
    struct wp_viewporter_interface i {};
    i.destroy = destroy_resource;
    i.get_viewport = [](wl_client* c, wl_resource* /*r*/, std::uint32_t id, wl_resource* /*surface*/) {
        wl_resource* v = wl_resource_create(c, &wp_viewport_interface, 1, id);
        wl_resource_set_implementation(v, &viewport_impl, nullptr, nullptr);
    };
    return i;
}();

const struct wp_fractional_scale_v1_interface fractional_impl = [] {
    struct wp_fractional_scale_v1_interface i {};
    i.destroy = destroy_resource;
    return i;
}();

const struct wp_fractional_scale_manager_v1_interface fractional_manager_impl = [] {
    struct wp_fractional_scale_manager_v1_interface i {};
    i.destroy = destroy_resource;
    i.get_fractional_scale = [](wl_client* c, wl_resource* /*r*/, std::uint32_t id, wl_resource* /*surface*/) {
        wl_resource* f = wl_resource_create(c, &wp_fractional_scale_v1_interface, 1, id);
        wl_resource_set_implementation(f, &fractional_impl, nullptr, nullptr);
        server->fractional = f;
    };
    return i;
}();

const struct zxdg_output_v1_interface xdg_output_impl = [] {
    struct zxdg_output_v1_interface i {};
    i.destroy = destroy_resource;
    return i;
}();

const struct zxdg_output_manager_v1_interface xdg_output_manager_impl = [] {
    struct zxdg_output_manager_v1_interface i {};
    i.destroy = destroy_resource;
    i.get_xdg_output = [](wl_client* c, wl_resource* r, std::uint32_t id, wl_resource* output) {
        wl_resource* x = wl_resource_create(c, &zxdg_output_v1_interface, wl_resource_get_version(r), id);
        wl_resource_set_implementation(x, &xdg_output_impl, nullptr, nullptr);
        for (ServerOutput& o : server->outputs)
            if (o.bound == output)
                o.xdg = x;
    };
    return i;
}();

template <auto impl>
void bind_global(wl_client* c, void* data, std::uint32_t version, std::uint32_t id) {
    auto const* interface = static_cast<const wl_interface*>(data);
    wl_resource* r = wl_resource_create(c, interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, impl, nullptr, nullptr);
}

void bind_output(wl_client* c, void* data, std::uint32_t version, std::uint32_t id) {
    auto& o = *static_cast<ServerOutput*>(data);
    o.bound = wl_resource_create(c, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(o.bound, &output_impl, nullptr, nullptr);
    wl_output_send_scale(o.bound, o.scale);
    wl_output_send_done(o.bound);
}

// The fuzzer's bytes, taken as the compositor's messages.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    template <class N>
    N take() {
        N n{};
        std::size_t const k = size < sizeof n ? size : sizeof n;
        std::memcpy(&n, data, k);
        data += k;
        size -= k;
        return n;
    }
};

// Both ends' messages delivered, in this one thread, until neither has more to say.
void pump(wl_display* client, wl_event_loop* loop) {
    for (int round = 0; round < 4; ++round) {
        wl_display_flush(client);
        wl_event_loop_dispatch(loop, 0);
        wl_display_flush_clients(server->display);
        while (wl_display_prepare_read(client) != 0)
            wl_display_dispatch_pending(client);
        wl_display_read_events(client);
        wl_display_dispatch_pending(client);
    }
}

// The client's side, as the backend makes it: the registry's globals, the surface and its
// scale, the toplevel, with the backend's check on sizes between.
constexpr std::array<int, 3> stop_signals{SIGALRM, SIGINT, SIGTERM};

// The window's designed size: small, so that each paint's buffer is quickly made and filled.
constexpr forms::Size designed{64, 48};

class Client {
public:
    // Connects through `fd`, as WAYLAND_SOCKET hands a client its compositor.
    Client(int fd, std::optional<forms::Scale> forced, std::uint64_t available) : m_available(available) {
        ::setenv("WAYLAND_SOCKET", std::to_string(fd).c_str(), 1);
        // The connection installs the program's stop signals, whose deadline (SIGALRM) would
        // end the fuzzer at its first timer: libFuzzer's handlers are put back.
        std::array<struct sigaction, 3> fuzzer{};
        for (std::size_t i = 0; i < stop_signals.size(); ++i)
            ::sigaction(stop_signals[i], nullptr, &fuzzer[i]);
        m_wl.emplace();
        for (std::size_t i = 0; i < stop_signals.size(); ++i)
            ::sigaction(stop_signals[i], &fuzzer[i], nullptr);
        m_scale.emplace();
        // TPLOT_SCALE over what the outputs say, as the backend has it.
        forms::WindowDesign design;
        design.user_scale = forced;
        m_scale->in_force = [design](forms::Scale system) { return forms::scale_in_force(design, system); };
        m_registry = wl_display_get_registry(m_wl->get());
        wl_registry_add_listener(m_registry, &s_registry, this);
    }
    ~Client() {
        m_window.reset();
        m_scale.reset();
        if (m_shm != nullptr)
            wl_shm_destroy(m_shm);
        if (m_wm_base != nullptr)
            xdg_wm_base_destroy(m_wm_base);
        if (m_compositor != nullptr)
            wl_compositor_destroy(m_compositor);
        wl_registry_destroy(m_registry);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    [[nodiscard]] wl_display* display() const { return m_wl->get(); }

    // The main window as the backend opens it.
    void open() {
        check(m_compositor != nullptr && m_wm_base != nullptr && m_shm != nullptr);
        m_window.emplace(forms::wayland::Window::Globals{*m_wl, m_compositor, m_shm, m_scale->viewporter(), m_events},
                         forms::Role::Main, forms::Scale{});
        m_scale->follow(m_window->surface());
        m_window->rescale(m_scale->scale());
        m_scale->changed = [this] { m_window->rescale(m_scale->scale()); };
        m_window->frame(forms::wayland::Shell{m_wm_base, nullptr, nullptr, "tplot"}, "tplot", designed,
                        forms::wayland::Toplevel::Callbacks{{},
                                                            {},
                                                            [this](int w, int h) { return fits(w, h); },
                                                            [](int, int) {},
                                                            [this] { return m_scale->screen(); }});
    }

    // The window's size before a message.
    struct Before {
        bool configured;
        int width;
        int height;
    };
    [[nodiscard]] Before before() const {
        forms::wayland::Toplevel const& t = m_window->top();
        return {t.configured(), t.width(), t.height()};
    }

    // What must hold after each message (`configure` when it was a configure), and the paint
    // that follows it, as the Host asks for one at the size it was told.
    void check_after(const Before& b, bool configure, bool viewporter) {
        forms::Scale const k = m_scale->scale();
        check(k.valid() && k.value() >= 0.5 && k.value() <= 8);
        check(viewporter || k.numerator % k.denominator == 0);
        check(m_window->scale() == k && m_window->integer_scale() >= 1 && m_window->integer_scale() <= 8);
        // The Host paints when its window told it of a new size or scale, as a stale window is.
        bool const paint = !m_events.empty();
        m_events.clear();
        forms::wayland::Toplevel const& t = m_window->top();
        if (!t.configured())
            return;
        int const w = t.width();
        int const h = t.height();
        check(w >= 1 && h >= 1);
        // A configure gives a size whose picture can be had at the scale now, or leaves the
        // one the window had (the designed one before the first).
        if (configure) {
            check(fits(w, h) || (b.configured && w == b.width && h == b.height) ||
                  (!b.configured && forms::Size{w, h} == designed));
            check_room(b, w, h);
        }
        if (!paint)
            return;
        forms::Size const told = m_window->told();
        forms::Scene scene;
        scene.width = told.width;
        scene.height = told.height;
        scene.face = 0xFFF0F0F0;
        try {
            (void)m_window->present(scene);
        } catch (const forms::FatalError&) {
            // The first buffer could not be had (a size the memory check passed, but the
            // system refused): the program ends, as it should.
            m_ended = true;
        }
    }
    // After a configure that gave the window `w` x `h`: a side the compositor left to it (0)
    // is within the room it had, wherever the size within that room can be had. The room is
    // the bounds the compositor suggested, else at the first configure the screen.
    void check_room(const Before& b, int w, int h) const {
        std::optional<forms::Size> room = server->bounds;
        if (!room && !b.configured)
            room = m_scale->screen();
        if (!room)
            return;
        check(room->width >= 1 && room->height >= 1);
        auto const [pw, ph] = server->proposed;
        forms::Size const old = b.configured ? forms::Size{b.width, b.height} : designed;
        int const cw = pw > 0 ? pw : std::min(old.width, room->width);
        int const ch = ph > 0 ? ph : std::min(old.height, room->height);
        if (fits(cw, ch))
            check((pw > 0 || w <= room->width) && (ph > 0 || h <= room->height));
    }

    [[nodiscard]] bool ended() const { return m_ended; }

private:
    [[nodiscard]] bool fits(int w, int h) const {
        forms::Scale const k = m_scale->scale();
        return forms::fits_window(forms::scaled(w, k), forms::scaled(h, k), m_available);
    }

    static const wl_registry_listener s_registry;

    std::uint64_t m_available;
    std::optional<forms::wayland::Connection> m_wl;
    std::optional<forms::wayland::SurfaceScale> m_scale;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_wm_base = nullptr;
    std::vector<forms::Routed> m_events;
    std::optional<forms::wayland::Window> m_window;
    bool m_ended = false;
};

const wl_registry_listener Client::s_registry = [] {
    wl_registry_listener l{};
    l.global = [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        auto& me = *static_cast<Client*>(d);
        std::string_view const i(interface);
        if (i == wl_compositor_interface.name)
            me.m_compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
        else if (i == wl_shm_interface.name)
            me.m_shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
        else if (i == xdg_wm_base_interface.name)
            me.m_wm_base =
                static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, std::min(version, 4U)));
        else
            me.m_scale->bind(r, name, i, version);
    };
    l.global_remove = [](void* d, wl_registry* /*r*/, std::uint32_t name) {
        static_cast<Client*>(d)->m_scale->forget(name);
    };
    return l;
}();

void add_output(Server& s, std::int32_t scale) {
    if (s.output_count == s.outputs.size())
        return;
    ServerOutput& o = s.outputs[s.output_count++];
    o.scale = scale;
    o.global = wl_global_create(s.display, &wl_output_interface, 2, &o, bind_output);
}

// An output's news, as the next bytes say: its scale, mode, transform or logical size, then done.
void send_output_news(const ServerOutput& o, Input& in) {
    auto const what = in.take<std::uint8_t>();
    if ((what & 1) != 0)
        wl_output_send_scale(o.bound, in.take<std::int32_t>());
    if ((what & 2) != 0) {
        auto const w = in.take<std::int32_t>();
        wl_output_send_mode(o.bound, WL_OUTPUT_MODE_CURRENT, w, in.take<std::int32_t>(), 60000);
    }
    if ((what & 4) != 0)
        wl_output_send_geometry(o.bound, 0, 0, 0, 0, 0, "", "", in.take<std::int32_t>());
    if ((what & 8) != 0 && o.xdg != nullptr) {
        auto const w = in.take<std::int32_t>();
        zxdg_output_v1_send_logical_size(o.xdg, w, in.take<std::int32_t>());
    }
    wl_output_send_done(o.bound);
}

// A configure of the size the next bytes say, after the bounds they may say; false where the
// window has no toplevel yet.
bool send_configure(Server& s, Input& in) {
    auto const bounded = in.take<std::uint8_t>();
    auto const w = in.take<std::int32_t>();
    auto const h = in.take<std::int32_t>();
    if (s.toplevel == nullptr || s.xdg_surface == nullptr)
        return false;
    if ((bounded & 1) != 0 && wl_resource_get_version(s.toplevel) >= XDG_TOPLEVEL_CONFIGURE_BOUNDS_SINCE_VERSION) {
        auto const bw = in.take<std::int32_t>();
        auto const bh = in.take<std::int32_t>();
        xdg_toplevel_send_configure_bounds(s.toplevel, bw, bh);
        if (bw > 0 && bh > 0)
            s.bounds = forms::Size{bw, bh};
    }
    s.proposed = {w, h};
    wl_array states;
    wl_array_init(&states);
    xdg_toplevel_send_configure(s.toplevel, w, h, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(s.xdg_surface, ++s.serial);
    return true;
}

// One message of the compositor's, as the next bytes say; true when it was a configure.
bool send(Server& s, Input& in) {
    auto const op = in.take<std::uint8_t>();
    ServerOutput* const o = s.output_count == 0 ? nullptr : &s.outputs[op / 8 % s.output_count];
    bool const live = o != nullptr && o->global != nullptr && o->bound != nullptr;
    switch (op % 8) {
    case 0: add_output(s, in.take<std::int32_t>()); break;
    case 1:
        if (live)
            send_output_news(*o, in);
        break;
    case 2:  // an output gone
        if (o != nullptr && o->global != nullptr) {
            wl_global_destroy(o->global);
            o->global = nullptr;
        }
        break;
    case 3:  // the surface is on an output now, or no longer (removed ones too: a race)
    case 4:
        if (o != nullptr && o->bound != nullptr && s.surface != nullptr) {
            if (op % 8 == 3)
                wl_surface_send_enter(s.surface, o->bound);
            else
                wl_surface_send_leave(s.surface, o->bound);
        }
        break;
    case 5:  // a preferred fractional scale
        if (s.fractional != nullptr)
            wp_fractional_scale_v1_send_preferred_scale(s.fractional, in.take<std::uint32_t>());
        break;
    default:  // a configure of any size, with the bounds the window should keep within first
        return send_configure(s, in);
    }
    return false;
}

// The compositor's globals: always the compositor and the shell; the others as `setup` says.
void offer_globals(Server& s, std::uint8_t setup) {
    wl_global_create(s.display, &wl_compositor_interface, 4, const_cast<wl_interface*>(&wl_compositor_interface),
                     bind_global<&compositor_impl>);
    // Version 4 sends configure_bounds; 1 (32 clear) cannot.
    wl_global_create(s.display, &xdg_wm_base_interface, (setup & 32) != 0 ? 4 : 1,
                     const_cast<wl_interface*>(&xdg_wm_base_interface), bind_global<&wm_base_impl>);
    if ((setup & 1) != 0)
        wl_global_create(s.display, &wp_viewporter_interface, 1, const_cast<wl_interface*>(&wp_viewporter_interface),
                         bind_global<&viewporter_impl>);
    if ((setup & 2) != 0)
        wl_global_create(s.display, &wp_fractional_scale_manager_v1_interface, 1,
                         const_cast<wl_interface*>(&wp_fractional_scale_manager_v1_interface),
                         bind_global<&fractional_manager_impl>);
    if ((setup & 16) != 0)
        wl_global_create(s.display, &zxdg_output_manager_v1_interface, 3,
                         const_cast<wl_interface*>(&zxdg_output_manager_v1_interface),
                         bind_global<&xdg_output_manager_impl>);
}

}  // namespace

// The first byte says which globals there are (1 viewporter, 2 fractional scale, 16 xdg-output,
// 32 the shell at version 4, which suggests bounds),
// whether TPLOT_SCALE forces a scale (4) and whether memory is plenty (8); then the outputs
// there before the window opens, and the compositor's messages after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    auto const setup = in.take<std::uint8_t>();
    bool const viewporter = (setup & 1) != 0;
    std::optional<forms::Scale> forced;
    if ((setup & 4) != 0)
        forced = forms::Scale{1 + (in.take<std::uint8_t>() % 16), 2};
    // What the system has free: enough for the designed window at scale 8 and a little more, or
    // as the bytes say; at most 4 MiB, since each paint's buffer is made and filled.
    std::uint64_t const available =
        (setup & 8) != 0 ? (std::uint64_t{4} << 20) : in.take<std::uint32_t>() % (std::uint64_t{4} << 20);

    Server s;
    server = &s;
    s.display = wl_display_create();
    wl_display_init_shm(s.display);
    wl_event_loop* const loop = wl_display_get_event_loop(s.display);
    offer_globals(s, setup);
    for (int n = in.take<std::uint8_t>() % 4; n > 0; --n)
        add_output(s, in.take<std::int32_t>());
    std::array<int, 2> fds{};
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()) == 0);
    wl_client_create(s.display, fds[0]);
    {
        Client c(fds[1], forced, available);
        pump(c.display(), loop);
        c.open();
        pump(c.display(), loop);
        while (in.size > 0 && !c.ended()) {
            Client::Before const b = c.before();
            bool const configure = send(s, in);
            pump(c.display(), loop);
            c.check_after(b, configure, viewporter);
            pump(c.display(), loop);
        }
    }
    wl_display_destroy_clients(s.display);
    wl_display_destroy(s.display);
    server = nullptr;
    return 0;
}
