// What a compositor may say of scales and sizes, said by a compositor of the fuzzer's own on
// the other end of a socket in this process: outputs coming and going at any scale, the
// surface entering and leaving them, a preferred fractional scale, toplevel configures of any
// size. As SurfaceScale and the toplevel take them (the backend's check on sizes between): the
// scale stays within 0.5 to 8, whole where no viewport shows it; the window's size is one whose
// picture can be had, or the one it had; and what goes back to the compositor is valid.
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fractional-scale-v1-server-protocol.h"
#include "ui/forms/memory.h"
#include "ui/forms/scale.h"
#include "ui/wayland/surface_scale.h"
#include "ui/wayland/toplevel.h"
#include "viewporter-server-protocol.h"
#include "xdg-shell-client-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

// What the fuzzer's compositor made and was asked for.
struct Server {
    wl_display* display = nullptr;
    std::vector<wl_global*> outputs;
    std::vector<wl_resource*> bound_outputs;  // one per output, the client binds each once
    std::vector<std::int32_t> output_scales;
    wl_resource* surface = nullptr;
    wl_resource* xdg_surface = nullptr;
    wl_resource* toplevel = nullptr;
    wl_resource* fractional = nullptr;
    std::uint32_t serial = 0;
};
Server* server = nullptr;

void destroy_resource(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct wl_surface_interface surface_impl = [] {
    struct wl_surface_interface i {};
    i.destroy = destroy_resource;
    i.attach = [](wl_client*, wl_resource*, wl_resource*, std::int32_t, std::int32_t) {};
    i.damage = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {};
    i.frame = [](wl_client* c, wl_resource* r, std::uint32_t id) {
        wl_resource_create(c, &wl_callback_interface, 1, id);
        (void)r;
    };
    i.set_opaque_region = [](wl_client*, wl_resource*, wl_resource*) {};
    i.set_input_region = [](wl_client*, wl_resource*, wl_resource*) {};
    i.commit = [](wl_client*, wl_resource*) {};
    i.set_buffer_transform = [](wl_client*, wl_resource*, std::int32_t) {};
    // The protocol's invalid_scale: a buffer scale below 1.
    i.set_buffer_scale = [](wl_client*, wl_resource*, std::int32_t scale) { check(scale >= 1 && scale <= 8); };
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

template <auto impl>
void bind_global(wl_client* c, void* data, std::uint32_t version, std::uint32_t id) {
    auto const* interface = static_cast<const wl_interface*>(data);
    wl_resource* r = wl_resource_create(c, interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, impl, nullptr, nullptr);
}

void bind_output(wl_client* c, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* r = wl_resource_create(c, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &output_impl, nullptr, nullptr);
    auto const k = reinterpret_cast<std::size_t>(data);
    server->bound_outputs[k] = r;
    wl_output_send_scale(r, server->output_scales[k]);
    wl_output_send_done(r);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    auto const setup = in.take<std::uint8_t>();
    bool const viewporter = (setup & 1) != 0;
    bool const fractional = (setup & 2) != 0;
    std::optional<forms::Scale> forced;
    if ((setup & 4) != 0)
        forced = forms::Scale{1 + (in.take<std::uint8_t>() % 16), 2};
    // What the system has free: as much as the largest window takes, or little.
    std::uint64_t const available = (setup & 8) != 0 ? (std::uint64_t{1} << 31) : in.take<std::uint32_t>();

    Server s;
    server = &s;
    s.display = wl_display_create();
    wl_event_loop* const loop = wl_display_get_event_loop(s.display);
    wl_global_create(s.display, &wl_compositor_interface, 4, const_cast<wl_interface*>(&wl_compositor_interface),
                     bind_global<&compositor_impl>);
    wl_global_create(s.display, &xdg_wm_base_interface, 1, const_cast<wl_interface*>(&xdg_wm_base_interface),
                     bind_global<&wm_base_impl>);
    if (viewporter)
        wl_global_create(s.display, &wp_viewporter_interface, 1, const_cast<wl_interface*>(&wp_viewporter_interface),
                         bind_global<&viewporter_impl>);
    if (fractional)
        wl_global_create(s.display, &wp_fractional_scale_manager_v1_interface, 1,
                         const_cast<wl_interface*>(&wp_fractional_scale_manager_v1_interface),
                         bind_global<&fractional_manager_impl>);
    int fds[2];
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0);
    wl_client_create(s.display, fds[0]);
    wl_display* const client = wl_display_connect_to_fd(fds[1]);
    check(client != nullptr);

    {
        // The client's side, as the backend makes it.
        struct Client {
            std::optional<forms::wayland::SurfaceScale> scale;
            wl_compositor* compositor = nullptr;
            xdg_wm_base* wm_base = nullptr;
            wl_registry* registry = nullptr;
        } c;
        c.scale.emplace(forced);
        static const wl_registry_listener registry_listener = [] {
            wl_registry_listener l{};
            l.global = [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
                auto& me = *static_cast<Client*>(d);
                std::string_view const i(interface);
                if (i == wl_compositor_interface.name)
                    me.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
                else if (i == xdg_wm_base_interface.name)
                    me.wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
                else
                    me.scale->bind(r, name, i, version);
            };
            l.global_remove = [](void* d, wl_registry* /*r*/, std::uint32_t name) {
                static_cast<Client*>(d)->scale->forget(name);
            };
            return l;
        }();
        c.registry = wl_display_get_registry(client);
        wl_registry_add_listener(c.registry, &registry_listener, &c);
        // Outputs before the window opens, as a desktop has them.
        for (int n = in.take<std::uint8_t>() % 4; n > 0; --n) {
            s.output_scales.push_back(in.take<std::int32_t>());
            s.bound_outputs.push_back(nullptr);
            s.outputs.push_back(wl_global_create(s.display, &wl_output_interface, 2,
                                                 reinterpret_cast<void*>(s.outputs.size()), bind_output));
        }
        pump(client, loop);
        check(c.compositor != nullptr && c.wm_base != nullptr);
        wl_surface* const surface = wl_compositor_create_surface(c.compositor);
        c.scale->follow(surface);
        auto const fits = [&](int w, int h) {
            forms::Scale const k = c.scale->scale();
            return forms::fits_window(forms::scaled(w, k), forms::scaled(h, k), available);
        };
        std::optional<forms::wayland::Toplevel> top;
        top.emplace(forms::wayland::Shell{c.wm_base, nullptr, nullptr, "tplot"}, surface, "tplot", 862, 720,
                    forms::wayland::Toplevel::Callbacks{[] {}, [] {}, fits, [](int, int) {}});
        pump(client, loop);

        while (in.size > 0) {
            auto const op = in.take<std::uint8_t>();
            bool const configured = top->configured();
            int const width = top->width();
            int const height = top->height();
            std::size_t const k = s.outputs.empty() ? 0 : op / 8 % s.outputs.size();
            switch (op % 8) {
            case 0:  // a new output
                if (s.outputs.size() < 8) {
                    s.output_scales.push_back(in.take<std::int32_t>());
                    s.bound_outputs.push_back(nullptr);
                    s.outputs.push_back(wl_global_create(s.display, &wl_output_interface, 2,
                                                         reinterpret_cast<void*>(s.outputs.size()), bind_output));
                }
                break;
            case 1:  // an output's new scale
                if (!s.outputs.empty() && s.outputs[k] != nullptr && s.bound_outputs[k] != nullptr) {
                    wl_output_send_scale(s.bound_outputs[k], in.take<std::int32_t>());
                    wl_output_send_done(s.bound_outputs[k]);
                }
                break;
            case 2:  // an output gone
                if (!s.outputs.empty() && s.outputs[k] != nullptr) {
                    wl_global_destroy(s.outputs[k]);
                    s.outputs[k] = nullptr;
                }
                break;
            case 3:  // the surface is on an output now, or no longer
            case 4:
                if (!s.outputs.empty() && s.bound_outputs[k] != nullptr && s.surface != nullptr) {
                    if (op % 8 == 3)
                        wl_surface_send_enter(s.surface, s.bound_outputs[k]);
                    else
                        wl_surface_send_leave(s.surface, s.bound_outputs[k]);
                }
                break;
            case 5:  // a preferred fractional scale
                if (s.fractional != nullptr)
                    wp_fractional_scale_v1_send_preferred_scale(s.fractional, in.take<std::uint32_t>());
                break;
            default: {  // a configure of any size
                auto const w = in.take<std::int32_t>();
                auto const h = in.take<std::int32_t>();
                if (s.toplevel != nullptr && s.xdg_surface != nullptr) {
                    wl_array states;
                    wl_array_init(&states);
                    xdg_toplevel_send_configure(s.toplevel, w, h, &states);
                    wl_array_release(&states);
                    xdg_surface_send_configure(s.xdg_surface, ++s.serial);
                }
                break;
            }
            }
            pump(client, loop);
            // The scale as buffers take it.
            forms::Scale const k2 = c.scale->scale();
            check(k2.valid() && k2.value() >= 0.5 && k2.value() <= 8);
            check(viewporter || k2.numerator % k2.denominator == 0);
            check(c.scale->integer_scale() >= 1 && c.scale->integer_scale() <= 8);
            // The size the window takes: after a configure, one whose picture can be had at the
            // scale now, or the one it had.
            if (top->configured()) {
                int const w = top->width();
                int const h = top->height();
                check(w >= 1 && h >= 1);
                if (op % 8 >= 6)
                    check(fits(w, h) || (configured && w == width && h == height) ||
                          (!configured && w == 862 && h == 720));
                // As a paint tells the compositor.
                c.scale->describe_buffer(w, h);
                top->commit();
            }
        }
        top.reset();
        c.scale.reset();
        wl_surface_destroy(surface);
        xdg_wm_base_destroy(c.wm_base);
        wl_compositor_destroy(c.compositor);
        wl_registry_destroy(c.registry);
    }
    wl_display_disconnect(client);
    wl_display_destroy_clients(s.display);
    wl_display_destroy(s.display);
    server = nullptr;
    return 0;
}
