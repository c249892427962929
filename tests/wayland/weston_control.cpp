// A weston module for the end-to-end tests and benchmarks: hides the cursor, and does to
// tplot's window what a user does through the shell (close it, resize it), on a line written
// to the FIFO that TPLOT_WESTON_CONTROL names; notes in the file TPLOT_WESTON_REPORT names
// when each tplot process's window is first shown, when a paint of its main window is shown,
// and the scale the title bar its client draws is shown at; with
// TPLOT_WESTON_SERVER_DECORATIONS=1 it also offers the decoration protocol, as compositors
// that draw title bars themselves do, and with TPLOT_WESTON_SERVER_DECORATIONS=client_side it
// offers it but answers that the client draws.
#include <fcntl.h>
#include <libweston/libweston.h>
#include <libweston/version.h>
#include <unistd.h>
// weston 12 made its desktop library a part of libweston (Debian 12 has weston 10, 13 has 14).
#if WESTON_VERSION_MAJOR >= 12
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "xdg-decoration-unstable-v1-server-protocol.h"

namespace {

struct Control;

// A listener with the state it belongs to: wl_listener first, so a pointer to it is one to this.
struct ControlListener {
    wl_listener listener;
    Control* control;
};

// A report line written once what it tells is surely on weston's X window: after two frames
// for a change made between frames (the first to end may have been drawn before it), after
// one more for what a frame showed (its picture may still be on its way to the X server).
// Frames are asked for meanwhile.
struct Due {
    std::string line;
    int frames = 2;  // to go
};

struct Control {
    weston_compositor* compositor = nullptr;
    int fd = -1;
    std::string line;
    FILE* report = nullptr;
    std::set<pid_t> shown;                  // the processes whose first frame is reported
    std::map<pid_t, int> decoration_scale;  // as last seen in a frame, by process
    std::vector<Due> due;
    ControlListener frame{};
    ControlListener surface_created{};
};

// A surface's commits watched, until it goes: the commit listener first, as above.
struct SurfaceListener {
    wl_listener commit;
    wl_listener destroy;
    Control* control;
};

// tplot's dialog is titled as the program is named; its main window has the plot's title.
constexpr const char* dialog_title = "tplot";

// The view of the toplevel with this app id among those the compositor shows: a main window,
// or with `dialog` tplot's dialog.
weston_view* find_view(weston_compositor* compositor, const char* app_id, bool dialog = false) {
    // The layers, not the compositor's view list, which is only rebuilt at its next repaint.
    weston_layer* layer = nullptr;
    weston_view* view = nullptr;
    wl_list_for_each(layer, &compositor->layer_list, link)
        wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
        if (!weston_surface_is_desktop_surface(view->surface))
            continue;
        weston_desktop_surface* const d = weston_surface_get_desktop_surface(view->surface);
        char const* title = weston_desktop_surface_get_title(d);
        if ((title != nullptr && std::strcmp(title, dialog_title) == 0) != dialog)
            continue;
        char const* id = weston_desktop_surface_get_app_id(d);
        if (id != nullptr && std::strcmp(id, app_id) == 0)
            return view;
    }
    return nullptr;
}

// "close [APP_ID]" (tplot's window unless another app id is named), "size W H" (the
// window's geometry, title bar included where the client draws one), "move X Y" (the
// content's top-left corner on the output: the shell places new windows at random), each on
// tplot's main window; "close-dialog" closes its dialog.
void run(Control& c, const std::string& command) {
    if (command == "close-dialog") {
        if (weston_view* const v = find_view(c.compositor, "tplot", true))
            weston_desktop_surface_close(weston_surface_get_desktop_surface(v->surface));
        return;
    }
    char app_id[64] = "tplot";
    bool const close = std::sscanf(command.c_str(), "close %63s", app_id) == 1 || command == "close";
    weston_view* const view = find_view(c.compositor, app_id);
    if (view == nullptr) {
        std::fprintf(stderr, "weston_control: no %s window for \"%s\"\n", app_id, command.c_str());
        return;
    }
    weston_desktop_surface* const window = weston_surface_get_desktop_surface(view->surface);
    int a = 0;
    int b = 0;
    if (close) {
        weston_desktop_surface_close(window);
    } else if (std::sscanf(command.c_str(), "size %d %d", &a, &b) == 2) {
        weston_desktop_surface_set_size(window, a, b);
    } else if (std::sscanf(command.c_str(), "move %d %d", &a, &b) == 2) {
#if WESTON_VERSION_MAJOR >= 12
        weston_coord_global at{};
        at.c = weston_coord(a, b);
        weston_view_set_position(view, at);
#else
        weston_view_set_position(view, static_cast<float>(a), static_cast<float>(b));
#endif
        if (c.report != nullptr)
            c.due.push_back({"moved"});
        weston_compositor_schedule_repaint(c.compositor);
    } else {
        std::fprintf(stderr, "weston_control: unknown command \"%s\"\n", command.c_str());
    }
}

// The smallest buffer scale of the sub-surfaces `surface` has mapped, which are the title
// bar and border a client draws; 0 where it has none.
int subsurface_scale(weston_surface* surface) {
    int scale = INT_MAX;
    weston_subsurface* sub = nullptr;
    // The list holds the parent itself too.
    wl_list_for_each(sub, &surface->subsurface_list, parent_link) {
        if (sub->surface != surface && weston_surface_is_mapped(sub->surface))
            scale = std::min(scale, sub->surface->buffer_viewport.buffer.scale);
    }
    return scale == INT_MAX ? 0 : scale;
}

void write_line(Control& c, const std::string& line) {
    std::fprintf(c.report, "%s\n", line.c_str());
    std::fflush(c.report);
}

// After each frame on the output, once shown (see Due): "moved" after a move; "decoration
// PID SCALE" whenever the title bar a tplot window's client draws is shown at another buffer
// scale (the smallest of its parts'); and at once "shown PID SECONDS NANOSECONDS"
// (CLOCK_MONOTONIC) for a tplot window that has its first buffer in it.
void frame_done(wl_listener* listener, void* /*output*/) {
    Control* const c = reinterpret_cast<ControlListener*>(listener)->control;
    weston_view* const view = find_view(c->compositor, "tplot");
    bool const mapped = view != nullptr && weston_surface_is_mapped(view->surface) && view->surface->width > 0;
    pid_t const pid = mapped ? weston_desktop_surface_get_pid(weston_surface_get_desktop_surface(view->surface)) : 0;
    for (Due& d : c->due)
        if (--d.frames == 0)
            write_line(*c, d.line);
    std::erase_if(c->due, [](const Due& d) { return d.frames == 0; });
    if (mapped) {
        if (int const scale = subsurface_scale(view->surface); scale > 0) {
            auto const [seen, added] = c->decoration_scale.try_emplace(pid, scale);
            if (added || seen->second != scale) {
                seen->second = scale;
                c->due.push_back({"decoration " + std::to_string(pid) + " " + std::to_string(scale), 1});
            }
        }
    }
    if (!c->due.empty()) {
        // Asked for once this frame is done: while it ends, the output takes no new request.
        wl_event_loop_add_idle(
            wl_display_get_event_loop(c->compositor->wl_display),
            [](void* data) {
                auto* const control = static_cast<Control*>(data);
                if (weston_view* const v = find_view(control->compositor, "tplot"))
                    weston_surface_damage(v->surface);
                weston_compositor_schedule_repaint(control->compositor);
            },
            c);
    }
    if (!mapped || !c->shown.insert(pid).second)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(c->report, "shown %d %lld %ld\n", static_cast<int>(pid), static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
    std::fflush(c->report);
}

int readable(int fd, std::uint32_t /*mask*/, void* data) {
    Control& c = *static_cast<Control*>(data);
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        c.line.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = 0; (end = c.line.find('\n')) != std::string::npos;) {
            run(c, c.line.substr(0, end));
            c.line.erase(0, end + 1);
        }
    }
    return 0;
}

// A commit of tplot's main window that brings damage is a paint of the program's (libdecor
// also commits the window, to show its title bar's changes, with no damage of its own):
// "painted" once shown. The dialog is titled "tplot"; the title bar's parts and the cursor
// are no desktop surfaces.
void committed(wl_listener* listener, void* data) {
    Control* const c = reinterpret_cast<SurfaceListener*>(listener)->control;
    auto* const surface = static_cast<weston_surface*>(data);
    if (!weston_surface_is_desktop_surface(surface) || pixman_region32_not_empty(&surface->damage) == 0)
        return;
    weston_desktop_surface* const d = weston_surface_get_desktop_surface(surface);
    char const* title = weston_desktop_surface_get_title(d);
    char const* id = weston_desktop_surface_get_app_id(d);
    if (id == nullptr || std::strcmp(id, "tplot") != 0 || (title != nullptr && std::strcmp(title, dialog_title) == 0))
        return;
    c->due.push_back({"painted"});
    weston_compositor_schedule_repaint(c->compositor);
}

void surface_destroyed(wl_listener* /*listener*/, void* data) {
    auto* const surface = static_cast<weston_surface*>(data);
    auto* const l = reinterpret_cast<SurfaceListener*>(wl_signal_get(&surface->commit_signal, committed));
    wl_list_remove(&l->commit.link);
    wl_list_remove(&l->destroy.link);
    delete l;
}

void surface_created(wl_listener* listener, void* data) {
    Control* const c = reinterpret_cast<ControlListener*>(listener)->control;
    auto* const surface = static_cast<weston_surface*>(data);
    auto* const l = new SurfaceListener{{{}, committed}, {{}, surface_destroyed}, c};
    wl_signal_add(&surface->commit_signal, &l->commit);
    wl_signal_add(&surface->destroy_signal, &l->destroy);
}

// The decoration protocol, answering every request with the one mode this compositor draws in.
std::uint32_t answered_mode = ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;

void decoration_destroy(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}
void decoration_set_mode(wl_client* /*client*/, wl_resource* resource, std::uint32_t /*mode*/) {
    zxdg_toplevel_decoration_v1_send_configure(resource, answered_mode);
}
void decoration_unset_mode(wl_client* /*client*/, wl_resource* resource) {
    zxdg_toplevel_decoration_v1_send_configure(resource, answered_mode);
}
const struct zxdg_toplevel_decoration_v1_interface decoration_impl = {decoration_destroy, decoration_set_mode,
                                                                      decoration_unset_mode};

void manager_destroy(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}
void manager_get_decoration(wl_client* client, wl_resource* resource, std::uint32_t id, wl_resource* /*toplevel*/) {
    wl_resource* const d =
        wl_resource_create(client, &zxdg_toplevel_decoration_v1_interface, wl_resource_get_version(resource), id);
    if (d == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(d, &decoration_impl, nullptr, nullptr);
    zxdg_toplevel_decoration_v1_send_configure(d, answered_mode);
}
const struct zxdg_decoration_manager_v1_interface manager_impl = {manager_destroy, manager_get_decoration};

void bind_manager(wl_client* client, void* /*data*/, std::uint32_t version, std::uint32_t id) {
    wl_resource* const r =
        wl_resource_create(client, &zxdg_decoration_manager_v1_interface, static_cast<int>(version), id);
    if (r == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(r, &manager_impl, nullptr, nullptr);
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/, char* /*argv*/[]) {
    char const* path = std::getenv("TPLOT_WESTON_CONTROL");
    if (path == nullptr || *path == 0) {
        std::fprintf(stderr, "weston_control: TPLOT_WESTON_CONTROL names no FIFO\n");
        return -1;
    }
    // Opened for writing too, so the FIFO never reads as ended between the test's writes.
    int const fd = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path);
        return -1;
    }
    // Weston draws the cursor into its output, over whatever the tests read back: never at all.
    weston_layer_set_mask(&compositor->cursor_layer, 0, 0, 0, 0);
    auto* const c = new Control{};  // lives as long as the compositor
    c->compositor = compositor;
    c->fd = fd;
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE, readable, c);
    if (char const* report = std::getenv("TPLOT_WESTON_REPORT"); report != nullptr && *report != 0) {
        c->report = std::fopen(report, "we");
        if (c->report == nullptr) {
            std::perror(report);
            return -1;
        }
        weston_output* output = nullptr;
        c->frame = {{{}, frame_done}, c};
        // The tests' weston has the one output.
        wl_list_for_each(output, &compositor->output_list, link) {
            wl_signal_add(&output->frame_signal, &c->frame.listener);
            break;
        }
        c->surface_created = {{{}, surface_created}, c};
        wl_signal_add(&compositor->create_surface_signal, &c->surface_created.listener);
    }
    char const* ssd = std::getenv("TPLOT_WESTON_SERVER_DECORATIONS");
    bool const client_side = ssd != nullptr && std::strcmp(ssd, "client_side") == 0;
    if (client_side)
        answered_mode = ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
    if (ssd != nullptr && (std::strcmp(ssd, "1") == 0 || client_side) &&
        wl_global_create(compositor->wl_display, &zxdg_decoration_manager_v1_interface, 1, nullptr, bind_manager) ==
            nullptr)
        return -1;
    return 0;
}
