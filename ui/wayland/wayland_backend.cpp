// Wayland behind the backend seam: the compositor's globals, and the one loop (run's and a
// dialog's). The connection, a window (its frame, scale and buffers) and the seat's input are
// connection.cpp's, window.cpp's and toplevel.cpp's, and seat.cpp's.
#include "ui/wayland/wayland_backend.h"

#include <wayland-client.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/memory.h"
#include "ui/forms/message_box.h"
#include "ui/forms/modal.h"
#include "ui/forms/sizing.h"
#include "ui/forms/words.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/connection.h"
#include "ui/wayland/cursor.h"
#include "ui/wayland/decor.h"
#include "ui/wayland/seat.h"
#include "ui/wayland/surface_scale.h"
#include "ui/wayland/toplevel.h"
#include "ui/wayland/window.h"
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
        m_scale.emplace(m_wl.first_queue());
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
        Size const design{window.client_width, window.client_height};
        m_scale->in_force = [user = window](Scale system) { return scale_in_force(user, system); };
        if (m_wl.stopped()) {
            Scale const s = m_scale->scale();
            return {scaled(design.width, s), scaled(design.height, s), s};
        }
        m_main.emplace(globals(), Role::Main, Scale{});
        m_scale->follow(m_main->surface());
        m_main->rescale(m_scale->scale());
        route();
        // On an output of another scale (or told another by the compositor) the window keeps
        // its logical size and takes buffers at the new scale, and the cursor follows.
        m_scale->changed = [this] {
            if (m_main)
                m_main->rescale(m_scale->scale());
        };
        m_scale->unbounded = [this](std::int32_t s) { undecorate(s); };
        make_toplevel(window, m_decoration_manager == nullptr, design);
        await_configure();
        // A compositor that offers to draw the title bar may still answer that the client
        // draws it: then libdecor draws it, on the same surface, which has shown nothing yet.
        if (m_main->top().client_side() && m_decor == nullptr) {
            make_toplevel(window, true, {m_main->top().width(), m_main->top().height()});
            await_configure();
        }
        m_main->top().fit_frame();
        m_events.clear();  // the size and scale are returned; no Resized or Rescaled for them
        m_main->set_told(m_main->device_size());
        return {m_main->told().width, m_main->told().height, m_main->scale()};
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
            throw FatalError(FatalError::Kind::CannotShow, m_wl.display(), offers_no(missing));
        m_wl.start_roundtrip();
        m_cursor.emplace(m_compositor, m_shm);
        route();
    }

    // Everything made on the connection, newest first; run once more, it does nothing.
    void release() {
        m_main.reset();
        m_decor.reset();
        m_scale.reset();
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
    }

    // The main window's frame, with libdecor's title bar where `libdecor` asks for it and
    // libdecor can be had, else a plain one, which asks the compositor for its title bar where
    // it offers one.
    void make_toplevel(const WindowDesign& window, bool libdecor, Size logical) {
        // libdecor's plugin reads the outputs' scales itself and draws its frame at them: at a
        // scale beyond what our buffers take, gigabytes (8.6 GB at 1000). Declined there, and
        // dropped where such a scale comes later (undecorate).
        if (std::int32_t const s = m_scale->largest_output_scale(); libdecor && !Scale{s, 1}.valid()) {
            m_unreported = unbounded_scale(s);
            libdecor = false;
        }
        if (libdecor) {
            auto loaded = wayland::Decor::load(m_wl.get());
            if (auto* const failure = std::get_if<Failure>(&loaded))
                m_unreported = *failure;
            else
                m_decor = std::move(std::get<std::unique_ptr<wayland::Decor>>(loaded));
        }
        m_main->frame(shell(), window.caption, logical,
                      {[this] { m_refused = m_unbuffered = {}; },
                       {},
                       [this](int w, int h) { return fits(w, h); },
                       [this](int w, int h) { refused(w, h); },
                       [this] { return m_scale->screen(); }});
    }

    static Failure unbounded_scale(std::int32_t s) {
        return {Failure::Kind::Decorate,
                "an output's scale is " + std::to_string(s) + ", more than its frame may be drawn at"};
    }

    // An output said a scale beyond ours. libdecor's plugin hears it on its own binding of the
    // output and, at that output's done, draws every frame it shows at that scale; its
    // listeners run only as the default queue is dispatched, and ours came first (on the first
    // queue). So libdecor goes now, before it hears it: each window framed by it is framed
    // plain, and its context released, its objects destroyed with the news queued for them.
    void undecorate(std::int32_t s) {
        if (m_decor == nullptr)
            return;
        wayland::Shell plain = shell();
        plain.decor = nullptr;
        for (wayland::Window* w : {m_main ? &*m_main : nullptr, m_box})
            if (w != nullptr && w->framed())
                w->reframe(plain);
        m_decor.reset();
        m_unreported = unbounded_scale(s);
    }

    // What a window of ours is made with. The desktop entry's name as its app id, so the
    // desktop shows our icon beside the window.
    [[nodiscard]] wayland::Shell shell() const {
        return {m_wm_base, m_decoration_manager, m_decor.get(), m_app_id.c_str()};
    }
    [[nodiscard]] wayland::Window::Globals globals() {
        return {m_wl, m_compositor, m_shm, m_scale->viewporter(), m_events};
    }

    // The first configure says the size; the window shows once a buffer follows it. A stop
    // meanwhile leaves it unshown, and run returns at once.
    void await_configure() {
        m_wl.await([this] { return m_main->top().configured(); });
    }

    void run(Host& host) override {
        m_host = &host;
        Router router(&host);
        loop(router);
        m_host = nullptr;
    }

    gfx::PixelAllocator& pixel_allocator() override { return m_main ? m_main->allocator() : gfx::heap_allocator(); }

    // The box is ours, at the scale of the main window's buffers, and within the bounds the
    // compositor suggested for the main window where it did, else within the main window's
    // screen less the title bar libdecor gives the box as it gave the main window.
    bool show_message(std::string_view title, std::string_view text) override {
        Scale const scale = m_main ? m_main->scale() : m_scale->scale();
        std::optional<Size> room;
        if (m_main && m_main->framed()) {
            wayland::Toplevel const& top = m_main->top();
            if (top.bounds()) {
                room = top.bounds();
            } else if (auto const screen = m_scale->screen()) {
                Frame const f = top.decoration();
                room =
                    Size{std::max(screen->width - f.left - f.right, 1), std::max(screen->height - f.top - f.bottom, 1)};
            }
        }
        if (room)
            room = Size{scaled(room->width, scale), scaled(room->height, scale)};
        return show_message_box(*this, title, text, scale, room);
    }

    bool run_dialog(const WindowDesign& design, Host& dialog) override {
        if (!m_main || !m_main->framed() || m_wl.stopped())
            return false;
        // Its size is the layout's, in device pixels at the main window's scale: the
        // compositor is asked to keep it.
        Size const device{design.client_width, design.client_height};
        wayland::Window box(globals(), Role::Dialog, m_main->scale());
        box.set_told(device);
        box.frame(shell(), design.caption, wayland::Window::logical_size(device, box.scale()), {}, &*m_main, true);
        m_box = &box;
        route();
        Router router(m_host, &dialog);
        loop(router);
        m_box = nullptr;
        route();
        // What the main window said meanwhile (its close) came before what is queued now.
        std::vector<Routed> held;
        for (Event const& e : router.take_held())
            held.push_back({Role::Main, e});
        m_events.insert(m_events.begin(), held.begin(), held.end());
        return true;
    }

private:
    // Tells the seat where its input goes now.
    void route() {
        if (m_seat)
            m_seat->follow({&m_events, m_cursor ? &*m_cursor : nullptr, {m_main ? &*m_main : nullptr, m_box}});
    }

    // The one loop, run's and a dialog's: every event queued to `router`, bursts that arrive
    // meanwhile too; then one paint of each window with a Host in it; then a wait. A stop
    // (SIGTERM, SIGINT) ends it as a close does.
    void loop(Router& router) {
        while (!m_wl.stopped()) {
            if (!hand_over(router))
                return;
            if (m_unreported && m_host != nullptr)
                m_host->report(*std::exchange(m_unreported, std::nullopt));
            if (router.main() != nullptr && m_main)
                paint(*router.main(), *m_main);
            if (router.dialog() != nullptr && m_box != nullptr)
                paint(*router.dialog(), *m_box);
            if (m_events.empty())
                m_wl.wait();
        }
    }

    // False once a Host ends the loop; what came after that event stays queued, for the loop
    // that runs next (run's, after a dialog).
    bool hand_over(Router& router) {
        while (!m_events.empty()) {
            std::vector<Routed> burst;
            burst.swap(m_events);
            for (auto r = burst.begin(); r != burst.end(); ++r)
                if (!router.handle(r->from, r->event)) {
                    m_events.insert(m_events.begin(), r + 1, burst.end());
                    return false;
                }
        }
        return true;
    }

    // The end of a burst for one window: its Host's scene if due, else what a configure owes.
    // For the main window, a size the burst refused is this paint's failure: the Host tells
    // it, here where it may show a box, the window shown again at the size it keeps. A size
    // whose buffer could not be had is then refused as one that does not fit, so that the
    // compositor asking for it again (as it does on each change of focus) is not told anew.
    void paint(Host& host, wayland::Window& w) {
        if (!w.framed() || !w.top().configured())
            return;
        bool const main = &w == &*m_main;
        bool const refused = main && m_refusal.has_value();
        Size const asked{w.top().width(), w.top().height()};
        if (!end_burst(host, w.top().stale() || refused, [&](const Scene& scene) {
                Outcome shown = w.present(scene);
                if (shown && main)
                    m_unbuffered = m_refused = asked;
                Outcome const r = refused ? std::exchange(m_refusal, std::nullopt) : std::nullopt;
                return shown ? shown : r;
            }))
            w.commit_if_due();
    }

    // Whether a logical size the compositor asks for can be shown at the surface's scale.
    [[nodiscard]] bool fits(int width, int height) const {
        if (m_unbuffered == Size{width, height})
            return false;
        Scale const s = m_scale->scale();
        return fits_window(scaled(width, s), scaled(height, s), available_memory());
    }

    // A size refused, inside a listener: kept for the burst's paint, once for each size asked
    // for in a row, however often it comes.
    void refused(int width, int height) {
        if (m_refused == Size{width, height})
            return;
        m_refused = {width, height};
        m_refusal = Failure{Failure::Kind::ShowWindow, "the compositor asked for " + std::to_string(width) + " x " +
                                                           std::to_string(height) +
                                                           " logical pixels, more than a window's picture can take"};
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

    std::string m_app_id{program_name()};
    std::unique_ptr<wayland::Decor> m_decor;
    Outcome m_unreported;  // what the backend met that leaves it running, for the loop to hand the Host
    std::optional<wayland::Cursor> m_cursor;
    std::optional<wayland::Seat> m_seat;  // the first the compositor offers
    std::optional<wayland::SurfaceScale> m_scale;

    Size m_refused;     // the last size refused, while the compositor keeps asking for it
    Outcome m_refusal;  // that refusal, until a paint of the main window reports it
    Size m_unbuffered;  // the last size whose buffer could not be had, until another is taken

    std::optional<wayland::Window> m_main;
    wayland::Window* m_box = nullptr;  // the dialog's, while one shows
    Host* m_host = nullptr;            // run's, while it runs
    // What the windows said, each event with the window it came from: the one queue.
    std::vector<Routed> m_events;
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
            // Version 4 for configure_bounds; 2 and 3 add nothing a toplevel of ours hears.
            b.m_wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 4);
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
