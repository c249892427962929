// Wayland behind the backend seam: the compositor's globals, and the loops of the main window
// (its surface, scale and wl_shm buffers) and of a dialog. The connection, a window's frame
// and the seat's input are connection.cpp's, toplevel.cpp's and seat.cpp's.
#include "ui/wayland/wayland_backend.h"

#include <wayland-client.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/memory.h"
#include "ui/forms/message_box.h"
#include "ui/forms/sizing.h"
#include "ui/forms/words.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/connection.h"
#include "ui/wayland/cursor.h"
#include "ui/wayland/decor.h"
#include "ui/wayland/dialog_window.h"
#include "ui/wayland/seat.h"
#include "ui/wayland/shm_layout.h"
#include "ui/wayland/surface_scale.h"
#include "ui/wayland/toplevel.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace forms {

namespace {

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

class WaylandBackend final : public Backend {
public:
    WaylandBackend() {
        m_scale.emplace();
        m_wl.dispatched = [this] {
            if (m_decor == nullptr)
                return;
            m_decor->redraw_due();
            if (auto const e = m_decor->take_error())
                throw FatalError(FatalError::Kind::CannotShow, m_wl.display(), "libdecor: " + *e);
        };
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

    Opened open_window(const WindowDesign& window) override {
        // Wayland lets no client place its window: the designed position is the compositor's to choose.
        // The design's size is the logical one; its buffers are that times the scale.
        m_design_width = window.client_width;
        m_design_height = window.client_height;
        m_scale->in_force = [user = window](Scale system) { return scale_in_force(user, system); };
        if (m_wl.stopped())
            return opened();
        m_surface = wl_compositor_create_surface(m_compositor);
        m_scale->follow(m_surface);
        route();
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
        m_events.clear();  // the size and scale are returned; no Resized or Rescaled for them
        m_device = device_size();
        return opened();
    }

    // Binds the globals and learns what the seat has. Throws FatalError where the compositor
    // lacks what a window needs, or does not answer.
    void greet() {
        m_registry = wl_display_get_registry(m_wl.get());
        wl_registry_add_listener(m_registry, &s_registry, this);
        // The globals, then what the seat says it has. A stop meanwhile leaves the backend
        // without them: open_window and run then return at once.
        m_wl.start_roundtrip();
        if (m_wl.stopped())
            return;
        std::string missing;
        for (auto [have, what] :
             {std::pair{m_compositor != nullptr, "wl_compositor"}, std::pair{m_shm != nullptr, "wl_shm"},
              std::pair{m_wm_base != nullptr, "xdg_wm_base"}})
            if (!have)
                missing += (missing.empty() ? "" : ", ") + std::string(what);
        if (!missing.empty())
            throw FatalError(FatalError::Kind::CannotShow, m_wl.display(), "it offers no " + missing);
        m_wl.start_roundtrip();
        m_buffers.emplace(m_shm);
        m_cursor.emplace(m_compositor, m_shm);
        route();
    }

    // Everything made on the connection, newest first; run once more, it does nothing.
    void release() {
        m_top.reset();
        m_decor.reset();
        m_scale.reset();
        if (m_surface != nullptr)
            wl_surface_destroy(m_surface);
        m_buffers.reset();
        m_cursor.reset();
        m_seat.reset();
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
        m_decoration_manager = nullptr;
        m_wm_base = nullptr;
        m_shm = nullptr;
        m_compositor = nullptr;
        m_surface = nullptr;
    }

    // The toplevel of m_surface, with libdecor's title bar where `libdecor` asks for it and
    // libdecor can be had, else a plain one, which asks the compositor for its title bar where
    // it offers one.
    void make_toplevel(const WindowDesign& window, bool libdecor, int width, int height) {
        if (libdecor) {
            auto loaded = wayland::Decor::load(m_wl.get());
            if (auto* const failure = std::get_if<Failure>(&loaded))
                m_unreported = *failure;
            else
                m_decor = std::move(std::get<std::unique_ptr<wayland::Decor>>(loaded));
        }
        m_top.emplace(shell(), m_surface, window.caption, width, height,
                      wayland::Toplevel::Callbacks{[this] { resized(); }, [this] { close(); },
                                                   [this](int w, int h) { return fits(w, h); },
                                                   [this](int w, int h) { refused(w, h); }});
    }

    // What a window of ours is made with. The desktop entry's name as its app id, so the
    // desktop shows our icon beside the window.
    [[nodiscard]] wayland::Shell shell() const {
        return {m_wm_base, m_decoration_manager, m_decor.get(), m_app_id.c_str()};
    }

    // The first configure says the size; the window shows once a buffer follows it. A stop
    // meanwhile leaves it unshown, and run returns at once.
    void await_configure() {
        m_wl.await([this] { return m_top->configured(); });
    }

    void run(Host& host) override {
        m_host = &host;
        if (m_unreported)
            host.report(*std::exchange(m_unreported, std::nullopt));
        // SIGTERM or SIGINT: ends the loop as a close does.
        while (!m_wl.stopped()) {
            // Every event of the burst, then one paint.
            if (!hand_over(m_events, host))
                return;
            paint_main(host);
            if (m_events.empty())
                m_wl.wait();
        }
    }

    // The box is ours, at the scale its window's buffers take.
    bool show_message(std::string_view title, std::string_view text) override {
        return show_message_box(*this, title, text, dialog_scale());
    }

    bool run_dialog(const WindowDesign& design, Host& dialog) override {
        if (m_surface == nullptr || !m_top || m_wl.stopped())
            return false;
        wayland::DialogWindow window({m_compositor, m_shm, shell(), &*m_top, m_scale->viewporter()}, design,
                                     dialog_scale());
        // Modal: the main window's input is dropped meanwhile; its other events wait in
        // m_events for run, and the compositor's pings are still answered.
        m_dialog = &window;
        route();
        while (!m_wl.stopped() && hand_over(window.events(), dialog)) {
            if (window.configured() && !end_burst(dialog, window.stale(), [&](const Scene& scene, bool /*whole*/) {
                    return window.present(scene);
                }))
                window.commit_if_due();
            // The main window's new sizes and scales reach its Host now, in order, so that it
            // repaints at them; a close of it waits for run.
            if (m_host != nullptr) {
                std::erase_if(m_events, [this](const Event& e) {
                    bool const size = std::holds_alternative<Resized>(e) || std::holds_alternative<Rescaled>(e);
                    if (size)
                        m_host->handle(e);
                    return size;
                });
                paint_main(*m_host);
            }
            if (window.events().empty())
                m_wl.wait();
        }
        m_dialog = nullptr;
        route();
        return true;
    }

private:
    // Tells the seat where its input goes now.
    void route() {
        if (m_seat)
            m_seat->follow({m_surface, &m_events, &*m_scale, m_cursor ? &*m_cursor : nullptr, m_dialog});
    }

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

    [[nodiscard]] Opened opened() const {
        Size const d = device_size();
        return {d.width, d.height, m_scale->scale()};
    }

    // The content's size in device pixels: the logical size at the surface's scale.
    [[nodiscard]] Size device_size() const {
        int const w = m_top ? m_top->width() : m_design_width;
        int const h = m_top ? m_top->height() : m_design_height;
        return {scaled(w, m_scale->scale()), scaled(h, m_scale->scale())};
    }

    // Whether a logical size the compositor asks for can be shown at the surface's scale.
    [[nodiscard]] bool fits(int width, int height) const {
        Scale const s = m_scale->scale();
        return fits_window(scaled(width, s), scaled(height, s), available_memory());
    }

    // A size refused: said once for each size asked for in a row, however often it comes.
    void refused(int width, int height) {
        if (m_refused == Size{width, height})
            return;
        m_refused = {width, height};
        Failure const f{Failure::Kind::ShowWindow, "the compositor asked for " + std::to_string(width) + " x " +
                                                       std::to_string(height) +
                                                       " logical pixels, more than a window's picture can take"};
        if (m_host != nullptr)
            m_host->report(f);
        else
            m_unreported = f;
    }

    // The device size may have changed: the Host hears of it as of any resize.
    void resized() {
        m_refused = {};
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
        m_events.emplace_back(Rescaled{m_scale->scale()});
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
                // Not even the first: the window can never show, as where the display refused us.
                if (m_shown.width == 0)
                    throw FatalError(FatalError::Kind::CannotShow, m_wl.display(), f->reason);
                refused(scene);
                return std::move(*f);
            }
            b = std::get<wayland::Buffers::Buffer*>(taken);
            if (b != nullptr)
                break;
            m_wl.wait();
            if (m_wl.stopped())
                return std::nullopt;
        }
        gfx::PixelView const pixels = wayland::Buffers::pixels(*b);
        scene.compose(pixels);
        wayland::to_xrgb8888(pixels);
        m_scale->describe_buffer(m_top->width(), m_top->height());
        wayland::Buffers::attach(*b, m_surface);
        m_shown = {m_top->width(), m_top->height()};
        m_top->shown();
        m_wl.flush();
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
        m_wl.flush();
    }

    // Listeners: each turns what the compositor says into our state or an Event.
    static WaylandBackend& self(void* data) { return *static_cast<WaylandBackend*>(data); }

    static const wl_registry_listener s_registry;
    static const xdg_wm_base_listener s_wm_base;

    wayland::Connection m_wl;  // first made, last gone
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_wm_base = nullptr;
    zxdg_decoration_manager_v1* m_decoration_manager = nullptr;

    wl_surface* m_surface = nullptr;
    std::string m_app_id{program_name()};
    std::unique_ptr<wayland::Decor> m_decor;
    Outcome m_unreported;                    // what open_window met, for run to hand the Host
    std::optional<wayland::Toplevel> m_top;  // the main window's frame
    std::optional<wayland::Buffers> m_buffers;
    std::optional<wayland::Cursor> m_cursor;
    std::optional<wayland::Seat> m_seat;  // the first the compositor offers
    std::optional<wayland::SurfaceScale> m_scale;

    // The designed client size, in logical pixels, until the window is framed; its device
    // size as the Host has it.
    int m_design_width = 0;
    int m_design_height = 0;
    Size m_device;
    Size m_shown;    // the logical size of the buffer last shown whole
    Size m_refused;  // the last size refused, while the compositor keeps asking for it

    Host* m_host = nullptr;                     // run's, while it runs
    wayland::DialogWindow* m_dialog = nullptr;  // the dialog open, if one is
    std::vector<Event> m_events;
};

const wl_registry_listener WaylandBackend::s_registry = [] {
    wl_registry_listener l{};  // version 1
    l.global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
        WaylandBackend& b = self(data);
        std::string_view const i(interface);
        if (i == wl_compositor_interface.name) {
            b.m_compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
        } else if (i == wl_shm_interface.name) {
            b.m_shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
        } else if (i == xdg_wm_base_interface.name) {
            b.m_wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
            xdg_wm_base_add_listener(b.m_wm_base, &s_wm_base, &b);
        } else if (i == wl_seat_interface.name && !b.m_seat) {
            b.m_seat.emplace(bind<wl_seat>(registry, name, &wl_seat_interface, version, 5));
            b.route();
        } else if (i == zxdg_decoration_manager_v1_interface.name) {
            b.m_decoration_manager =
                bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
        } else {
            b.m_scale->bind(registry, name, i, version);
        }
    };
    l.global_remove = [](void* data, wl_registry* /*registry*/, std::uint32_t name) {
        self(data).m_scale->forget(name);
    };
    return l;
}();

const xdg_wm_base_listener WaylandBackend::s_wm_base = [] {
    xdg_wm_base_listener l{};  // version 1
    l.ping = [](void* /*data*/, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); };
    return l;
}();

}  // namespace

std::unique_ptr<Backend> make_wayland_backend() {
    return std::make_unique<WaylandBackend>();
}

}  // namespace forms
