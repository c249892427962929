// Wayland behind the backend seam: one xdg-shell toplevel on wl_shm buffers, its pointer,
// configures and close; the compositor's own title bar where it offers one, else libdecor's.
#include "ui/wayland/wayland_backend.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/forms/message_box.h"
#include "ui/forms/words.h"
#include "ui/unix/stop_signal.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/cursor.h"
#include "ui/wayland/decor.h"
#include "ui/wayland/dialog_window.h"
#include "ui/wayland/shm_layout.h"
#include "ui/wayland/surface_scale.h"
#include "ui/wayland/toplevel.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace forms {

namespace {

std::string display_name() {
    char const* name = std::getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != 0 ? name : "wayland-0";
}

// What libwayland would print on stderr itself: kept to be said in our own one line.
std::string library_said;

void keep_library_message(const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    library_said = text;
    if (library_said.rfind("error: ", 0) == 0)
        library_said.erase(0, 7);
    while (!library_said.empty() && (library_said.back() == '\n' || library_said.back() == '.'))
        library_said.pop_back();
}

// How long start-up waits for the compositor's answers: a compositor that accepted the
// connection and then says nothing would otherwise keep the program waiting for ever.
constexpr std::chrono::seconds start_patience{5};

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

class WaylandBackend final : public Backend {
public:
    explicit WaylandBackend(std::optional<Scale> forced) : m_name(display_name()) {
        unix_stop::install();
        m_scale.emplace(forced);
        wl_log_set_handler_client(keep_library_message);
        m_display = wl_display_connect(nullptr);
        if (m_display == nullptr) {
            std::string const why = library_said.empty() ? std::strerror(errno) : library_said;
            throw Unreachable("cannot connect to Wayland display \"" + m_name + "\": " + why);
        }
        // A constructor that throws runs no destructor: what was made so far goes here.
        try {
            greet();
        } catch (...) {
            release();
            throw;
        }
    }

    ~WaylandBackend() override { release(); }

    WaylandBackend(const WaylandBackend&) = delete;
    WaylandBackend& operator=(const WaylandBackend&) = delete;

    Size open_window(const WindowDesign& window) override {
        // Wayland lets no client place its window: the designed position is the compositor's to choose.
        // The design's size is the logical one; its buffers are that times the scale.
        m_design_width = window.client_width;
        m_design_height = window.client_height;
        if (m_stop)
            return device_size();
        m_surface = wl_compositor_create_surface(m_compositor);
        m_scale->follow(m_surface);
        m_scale->changed = [this] { rescaled(); };
        make_toplevel(window, m_decoration_manager == nullptr, m_design_width, m_design_height);
        await_configure();
        // A compositor that offers to draw the title bar may still answer that the client
        // draws it: then libdecor draws it, on the same surface, which has shown nothing yet.
        if (m_top->client_side() && m_decor == nullptr) {
            int const w = m_top->width();
            int const h = m_top->height();
            m_top.reset();
            make_toplevel(window, true, w, h);
            await_configure();
        }
        m_events.clear();  // the size is returned; no Resized for it
        m_device = device_size();
        return m_device;
    }

    // Binds the globals and learns what the seat has. Throws FatalError where the compositor
    // lacks what a window needs, or does not answer.
    void greet() {
        m_registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(m_registry, &s_registry, this);
        // The globals, then what the seat says it has. A stop meanwhile leaves the backend
        // without them: open_window and run then return at once.
        start_roundtrip();
        if (m_stop)
            return;
        std::string missing;
        for (auto [have, what] :
             {std::pair{m_compositor != nullptr, "wl_compositor"}, std::pair{m_shm != nullptr, "wl_shm"},
              std::pair{m_wm_base != nullptr, "xdg_wm_base"}})
            if (!have)
                missing += (missing.empty() ? "" : ", ") + std::string(what);
        if (!missing.empty())
            throw FatalError("Wayland display \"" + m_name + "\" cannot show a window: it offers no " + missing);
        start_roundtrip();
        m_buffers.emplace(m_shm);
        m_cursor.emplace(m_compositor, m_shm);
    }

    // Everything made, newest first; run once more, it does nothing.
    void release() {
        m_top.reset();
        m_decor.reset();
        m_scale.reset();
        if (m_surface != nullptr)
            wl_surface_destroy(m_surface);
        m_buffers.reset();
        m_cursor.reset();
        if (m_pointer != nullptr)
            wl_pointer_destroy(m_pointer);
        if (m_keyboard != nullptr)
            wl_keyboard_destroy(m_keyboard);
        if (m_seat != nullptr)
            wl_seat_destroy(m_seat);
        if (m_decoration_manager != nullptr)
            zxdg_decoration_manager_v1_destroy(m_decoration_manager);
        if (m_wm_base != nullptr)
            xdg_wm_base_destroy(m_wm_base);
        if (m_shm != nullptr)
            wl_shm_destroy(m_shm);
        if (m_compositor != nullptr)
            wl_compositor_destroy(m_compositor);
        if (m_registry != nullptr)
            wl_registry_destroy(m_registry);
        m_registry = nullptr;
        m_pointer = nullptr;
        m_keyboard = nullptr;
        m_seat = nullptr;
        m_decoration_manager = nullptr;
        m_wm_base = nullptr;
        m_shm = nullptr;
        m_compositor = nullptr;
        m_surface = nullptr;
        if (m_display != nullptr) {
            wl_display_flush(m_display);
            wl_display_disconnect(m_display);
        }
        m_display = nullptr;
    }

    // The toplevel of m_surface, with libdecor's title bar where `libdecor` asks for it and
    // libdecor can be had, else a plain one, which asks the compositor for its title bar where
    // it offers one.
    void make_toplevel(const WindowDesign& window, bool libdecor, int width, int height) {
        if (libdecor) {
            auto loaded = wayland::Decor::load(m_display);
            if (auto* const failure = std::get_if<Failure>(&loaded))
                say(describe(*failure));
            else
                m_decor = std::move(std::get<std::unique_ptr<wayland::Decor>>(loaded));
        }
        m_top.emplace(shell(), m_surface, window.caption, width, height,
                      wayland::Toplevel::Callbacks{[this] { resized(); }, [this] { close(); }});
    }

    // What a window of ours is made with. The desktop entry's name as its app id, so the
    // desktop shows our icon beside the window.
    [[nodiscard]] wayland::Shell shell() const {
        return {m_wm_base, m_decoration_manager, m_decor.get(), m_app_id.c_str()};
    }

    // The first configure says the size; the window shows once a buffer follows it. A stop
    // meanwhile leaves it unshown, and run returns at once.
    void await_configure() {
        auto const until = std::chrono::steady_clock::now() + start_patience;
        while (!m_top->configured() && !m_stop)
            if (!wait(-1, until))
                unanswered();
    }

    void run(Host& host) override {
        m_host = &host;
        // SIGTERM or SIGINT: ends the loop as a close does.
        while (!m_stop) {
            // Every event of the burst, then one paint.
            if (!hand_over(m_events, host))
                return;
            paint_main(host);
            if (m_events.empty())
                wait();
        }
    }

    // The box is ours, at the scale its window's buffers take.
    bool show_message(std::string_view title, std::string_view text) override {
        return show_message_box(*this, title, text, dialog_scale());
    }

    bool run_dialog(const WindowDesign& design, Host& dialog) override {
        if (m_surface == nullptr || !m_top || m_stop)
            return false;
        wayland::DialogWindow window({m_compositor, m_shm, shell(), &*m_top, m_scale->viewporter()}, design,
                                     dialog_scale());
        // Modal: the main window's input is dropped meanwhile; its other events wait in
        // m_events for run, and the compositor's pings are still answered.
        m_dialog = &window;
        m_modal = true;
        while (!m_stop && hand_over(window.events(), dialog)) {
            if (window.configured() && !end_burst(dialog, window.stale(), [&](const Scene& scene, bool /*whole*/) {
                    return window.present(scene);
                }))
                window.commit_if_due();
            // The main window's new sizes reach its Host now, so that it repaints at them; a
            // close of it waits for run.
            if (m_host != nullptr) {
                std::erase_if(m_events, [this](const Event& e) {
                    auto const* r = std::get_if<Resized>(&e);
                    if (r != nullptr)
                        m_host->handle(*r);
                    return r != nullptr;
                });
                paint_main(*m_host);
            }
            if (window.events().empty())
                wait();
        }
        m_dialog = nullptr;
        m_modal = false;
        m_pointer_in_dialog = false;
        return true;
    }

private:
    // The scale the box is drawn at: the window's, where it is fractional only with a viewport
    // to show it; else the next integer up, the buffer scale.
    [[nodiscard]] Scale dialog_scale() const {
        Scale const s = m_scale->scale();
        if (s.numerator % s.denominator == 0 || m_scale->viewporter() != nullptr)
            return s;
        return {m_scale->integer_scale(), 1};
    }

    // Hands `host` every event queued, bursts that arrive meanwhile too; false once it ends
    // its loop (what is left then is dropped).
    static bool hand_over(std::vector<Event>& queue, Host& host) {
        while (!queue.empty()) {
            std::vector<Event> burst;
            burst.swap(queue);
            for (Event const& e : burst)
                if (!host.handle(e))
                    return false;
        }
        return true;
    }

    // The end of a burst for the main window: its scene if due, else what a configure owes.
    void paint_main(Host& host) {
        if (!end_burst(host, m_top->stale(), [this](const Scene& scene, bool /*whole*/) { return present(scene); }))
            m_top->commit_if_due();
    }

    // The content's size in device pixels: the logical size at the surface's scale.
    [[nodiscard]] Size device_size() const {
        int const w = m_top ? m_top->width() : m_design_width;
        int const h = m_top ? m_top->height() : m_design_height;
        return {scaled(w, m_scale->scale()), scaled(h, m_scale->scale())};
    }

    // The device size may have changed: the Host hears of it as of any resize.
    void resized() {
        Size const d = device_size();
        if (d != m_device) {
            m_device = d;
            m_events.emplace_back(Resized{d.width, d.height});
        }
    }

    // On an output of another scale (or told another by the compositor) the window keeps its
    // logical size and takes buffers at the new scale, and the cursor follows.
    void rescaled() {
        if (!m_top || !m_top->configured())
            return;
        resized();
        m_top->set_stale();
    }

    void close() { m_events.emplace_back(Close{}); }

    // Shows `scene` whole in a buffer of its size.
    Outcome present(const Scene& scene) {
        if (scene.width < 1 || scene.height < 1)
            return std::nullopt;
        wayland::Buffers::Buffer* b = nullptr;
        // During a resize burst the compositor may hold both: the paint waits, it is not dropped.
        for (;;) {
            // A scene of another device size than the window's now (a new scale or size came
            // while it waited, its Resized not handled yet) would show at the wrong scale:
            // the window stays stale, and the next burst paints the Host's answer.
            if (m_device != Size{scene.width, scene.height})
                return std::nullopt;
            auto taken = m_buffers->take(scene.width, scene.height);
            if (auto* f = std::get_if<Failure>(&taken)) {
                refused(scene);
                return std::move(*f);
            }
            if ((b = std::get<wayland::Buffers::Buffer*>(taken)) != nullptr)
                break;
            wait();
            if (m_stop)
                return std::nullopt;
        }
        gfx::PixelView const pixels = wayland::Buffers::pixels(*b);
        scene.compose(pixels);
        wayland::to_xrgb8888(pixels);
        m_scale->describe_buffer(m_top->width(), m_top->height());
        wayland::Buffers::attach(*b, m_surface);
        m_shown = {m_top->width(), m_top->height()};
        m_top->shown();
        flush();
        return std::nullopt;
    }

    // No buffer for the size asked for: the configure is answered all the same, the last
    // buffer kept. The compositor then takes that buffer's size as the window's, so the form
    // goes back to it too, and the window keeps showing its last picture; nothing is tried
    // again until the next change. (libdecor has answered for itself, and its frame keeps
    // the size asked for.)
    void refused(const Scene& scene) {
        m_top->kept();
        if (m_top->plain() && m_shown.width > 0 && m_device == Size{scene.width, scene.height}) {
            m_top->take_size(m_shown.width, m_shown.height);
            resized();
        }
        m_top->commit();
        flush();
    }

    // Waits until the compositor has answered everything sent so far, as wl_display_roundtrip
    // does, but beside the stop signal and for start_patience at most.
    void start_roundtrip() {
        bool done = false;
        static const wl_callback_listener listener = {
            [](void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/) { *static_cast<bool*>(data) = true; }};
        wl_callback* const callback = wl_display_sync(m_display);
        wl_callback_add_listener(callback, &listener, &done);
        auto const until = std::chrono::steady_clock::now() + start_patience;
        bool answered = true;
        while (!done && !m_stop && answered)
            answered = wait(-1, until);
        wl_callback_destroy(callback);
        if (!answered)
            unanswered();
    }

    [[noreturn]] void unanswered() const {
        throw FatalError("Wayland display \"" + m_name + "\" did not answer within " +
                         std::to_string(start_patience.count()) + " seconds");
    }

    void flush() {
        while (wl_display_flush(m_display) < 0) {
            if (errno != EAGAIN)
                lost();
            pollfd p{wl_display_get_fd(m_display), POLLOUT, 0};
            ::poll(&p, 1, -1);
        }
    }

    void dispatch_pending() {
        if (wl_display_dispatch_pending(m_display) < 0)
            lost();
        if (m_decor != nullptr)
            if (std::string const e = m_decor->take_error(); !e.empty())
                throw FatalError("decorating the window failed: " + e);
    }

    // Blocks until the compositor says something, a stop is asked for, or `extra` becomes
    // readable; hands what the compositor said to the listeners. With `until`, false once
    // that time has passed with none of these.
    bool wait(int extra = -1, std::optional<std::chrono::steady_clock::time_point> until = std::nullopt) {
        while (wl_display_prepare_read(m_display) != 0)
            dispatch_pending();
        flush();
        int timeout = -1;
        if (until) {
            auto const left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd fds[3] = {{wl_display_get_fd(m_display), POLLIN, 0}, {unix_stop::fd(), POLLIN, 0}, {extra, POLLIN, 0}};
        int const n = ::poll(fds, extra >= 0 ? 3 : 2, timeout);
        if (n == 0) {
            wl_display_cancel_read(m_display);
            return false;
        }
        if (n > 0 && (fds[1].revents & POLLIN) != 0)
            m_stop = true;
        if (n > 0 && (fds[0].revents & POLLIN) != 0) {
            if (wl_display_read_events(m_display) != 0)
                lost();
        } else {
            wl_display_cancel_read(m_display);
            if (n > 0 && (fds[0].revents & (POLLERR | POLLHUP)) != 0)
                lost(EPIPE);
        }
        dispatch_pending();
        return true;
    }

    [[noreturn]] void lost(int error = 0) {
        int const e = error != 0 ? error : wl_display_get_error(m_display);
        if (e == EPROTO) {
            wl_interface const* interface = nullptr;
            std::uint32_t id = 0;
            std::uint32_t const code = wl_display_get_protocol_error(m_display, &interface, &id);
            throw FatalError("Wayland display \"" + m_name + "\" closed the connection: protocol error " +
                             std::to_string(code) + " on " + (interface != nullptr ? interface->name : "?"));
        }
        throw FatalError("lost the connection to Wayland display \"" + m_name +
                         "\": the compositor closed it or went away (" + std::strerror(e != 0 ? e : EPIPE) + ")");
    }

    // Listeners: each turns what the compositor says into our state or an Event.
    static WaylandBackend& self(void* data) { return *static_cast<WaylandBackend*>(data); }

    // The pointer's place in device pixels: the compositor gives it in logical ones, in 256ths.
    void pointer_at(wl_fixed_t x, wl_fixed_t y) {
        m_pointer_fx = x;
        m_pointer_fy = y;
        m_pointer_x = device_pixel(x, 256, m_scale->scale());
        m_pointer_y = device_pixel(y, 256, m_scale->scale());
    }

    static const wl_registry_listener s_registry;
    static const xdg_wm_base_listener s_wm_base;
    static const wl_seat_listener s_seat;
    // Only the pointer over our content counts: libdecor's title bar is a surface of ours too.
    static const wl_pointer_listener s_pointer;
    // Keys reach only a dialog: the main window takes none.
    static const wl_keyboard_listener s_keyboard;

    std::string m_name;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_wm_base = nullptr;
    wl_seat* m_seat = nullptr;
    wl_pointer* m_pointer = nullptr;
    zxdg_decoration_manager_v1* m_decoration_manager = nullptr;

    wl_surface* m_surface = nullptr;
    std::string m_app_id{program_name()};
    std::unique_ptr<wayland::Decor> m_decor;
    std::optional<wayland::Toplevel> m_top;  // the main window's frame
    std::optional<wayland::Buffers> m_buffers;
    std::optional<wayland::Cursor> m_cursor;
    std::optional<wayland::SurfaceScale> m_scale;

    // The designed client size, in logical pixels, until the window is framed; its device
    // size as the Host has it.
    int m_design_width = 0;
    int m_design_height = 0;
    Size m_device;
    Size m_shown;  // the logical size of the buffer last shown whole

    int m_pointer_x = 0;
    int m_pointer_y = 0;
    bool m_pointer_inside = false;
    bool m_modal = false;
    Host* m_host = nullptr;                     // run's, while it runs
    wayland::DialogWindow* m_dialog = nullptr;  // the dialog open, if one is
    bool m_pointer_in_dialog = false;
    wl_fixed_t m_pointer_fx = 0;  // the pointer's place as the compositor gave it
    wl_fixed_t m_pointer_fy = 0;
    wl_keyboard* m_keyboard = nullptr;
    wl_surface* m_keyboard_focus = nullptr;
    bool m_stop = false;
    std::vector<Event> m_events;
};

const wl_registry_listener WaylandBackend::s_registry = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        WaylandBackend& b = self(data);
        std::string_view const i(interface);
        if (i == wl_compositor_interface.name) {
            b.m_compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
        } else if (i == wl_shm_interface.name) {
            b.m_shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
        } else if (i == xdg_wm_base_interface.name) {
            b.m_wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
            xdg_wm_base_add_listener(b.m_wm_base, &s_wm_base, &b);
        } else if (i == wl_seat_interface.name && b.m_seat == nullptr) {
            b.m_seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
            wl_seat_add_listener(b.m_seat, &s_seat, &b);
        } else if (i == zxdg_decoration_manager_v1_interface.name) {
            b.m_decoration_manager =
                bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
        } else {
            b.m_scale->bind(registry, name, i, version);
        }
    },
    [](void* data, wl_registry* /*registry*/, std::uint32_t name) { self(data).m_scale->forget(name); },
};

const xdg_wm_base_listener WaylandBackend::s_wm_base = {
    [](void* /*data*/, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const wl_seat_listener WaylandBackend::s_seat = {
    [](void* data, wl_seat* seat, std::uint32_t capabilities) {
        WaylandBackend& b = self(data);
        bool const keys = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        if (keys && b.m_keyboard == nullptr) {
            b.m_keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(b.m_keyboard, &s_keyboard, &b);
        } else if (!keys && b.m_keyboard != nullptr) {
            wl_keyboard_destroy(b.m_keyboard);
            b.m_keyboard = nullptr;
            b.m_keyboard_focus = nullptr;
        }
        bool const has = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
        if (has && b.m_pointer == nullptr) {
            b.m_pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(b.m_pointer, &s_pointer, &b);
        } else if (!has && b.m_pointer != nullptr) {
            wl_pointer_destroy(b.m_pointer);
            b.m_pointer = nullptr;
            b.m_pointer_inside = false;
        }
    },
    [](void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {},
};

const wl_pointer_listener WaylandBackend::s_pointer = {
    [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        WaylandBackend& b = self(data);
        b.m_pointer_inside = surface != nullptr && surface == b.m_surface;
        b.m_pointer_in_dialog = surface != nullptr && b.m_dialog != nullptr && surface == b.m_dialog->surface();
        b.pointer_at(x, y);
        if (b.m_pointer_inside || b.m_pointer_in_dialog)
            b.m_cursor->show(pointer, serial, b.m_scale->integer_scale());
    },
    [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
        self(data).m_pointer_inside = false;
        self(data).m_pointer_in_dialog = false;
    },
    [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
        self(data).pointer_at(x, y);
    },
    [](void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/, std::uint32_t button,
       std::uint32_t state) {
        WaylandBackend& b = self(data);
        Button const which = button == BTN_LEFT ? Button::Left : Button::Other;
        bool const down = state == WL_POINTER_BUTTON_STATE_PRESSED;
        if (b.m_pointer_in_dialog && b.m_dialog != nullptr) {
            Scale const s = b.m_dialog->scale();
            int const x = device_pixel(b.m_pointer_fx, 256, s);
            int const y = device_pixel(b.m_pointer_fy, 256, s);
            if (down)
                b.m_dialog->events().emplace_back(MouseDown{x, y, which});
            else
                b.m_dialog->events().emplace_back(MouseUp{x, y, which});
            return;
        }
        if (!b.m_pointer_inside || b.m_modal)
            return;
        if (down)
            b.m_events.emplace_back(MouseDown{b.m_pointer_x, b.m_pointer_y, which});
        else
            b.m_events.emplace_back(MouseUp{b.m_pointer_x, b.m_pointer_y, which});
    },
    [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/, wl_fixed_t /*value*/) {
    },
    [](void* /*data*/, wl_pointer* /*pointer*/) {},
    [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*source*/) {},
    [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/) {},
    [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/, std::int32_t /*discrete*/) {},
    [](void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/, std::int32_t /*value120*/) {},
};

const wl_keyboard_listener WaylandBackend::s_keyboard = {
    [](void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/, std::int32_t fd, std::uint32_t /*size*/) {
        // The keymap is not needed: Return, keypad Enter and Escape have the same codes on
        // every layout.
        ::close(fd);
    },
    [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* surface, wl_array* /*keys*/) {
        self(data).m_keyboard_focus = surface;
    },
    [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {
        self(data).m_keyboard_focus = nullptr;
    },
    [](void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/, std::uint32_t key,
       std::uint32_t state) {
        WaylandBackend& b = self(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || b.m_dialog == nullptr ||
            b.m_keyboard_focus != b.m_dialog->surface())
            return;
        Key const k = key == KEY_ENTER || key == KEY_KPENTER ? Key::Return : key == KEY_ESC ? Key::Escape : Key::Other;
        b.m_dialog->events().emplace_back(KeyDown{k});
    },
    [](void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*depressed*/,
       std::uint32_t /*latched*/, std::uint32_t /*locked*/, std::uint32_t /*group*/) {},
    [](void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/, std::int32_t /*delay*/) {},
};

}  // namespace

std::unique_ptr<Backend> make_wayland_backend(std::optional<Scale> scale) {
    return std::make_unique<WaylandBackend>(scale);
}

}  // namespace forms
