// The X11 backend: start-up and the window, and the one loop (run's and a dialog's) that turns
// the server's events into ours (a new Xft.dpi among them) and ends each burst; painter.cpp
// puts the scenes on the server.
#include "ui/x11/x11_backend.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/forms/message_box.h"
#include "ui/forms/modal.h"
#include "ui/forms/sizing.h"
#include "ui/x11/connection.h"
#include "ui/x11/dialog_window.h"
#include "ui/x11/painter.h"
#include "ui/x11/pixel_format.h"
#include "ui/x11/resources.h"
#include "ui/x11/shm_segments.h"
#include "ui/x11/visual.h"
#include "ui/x11/window_setup.h"

namespace forms {

namespace {

using x11::EventPtr;

// A property's 32-bit values as the server sent them; none where it sent none, or another format.
std::span<const std::uint32_t> cardinals(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->format != 32)
        return {};
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(r)),
            static_cast<std::size_t>(xcb_get_property_value_length(r)) / 4};
}

// A button's press or release as our event, in the window's coordinates.
Event mouse_event(const xcb_generic_event_t& e) {
    auto const& x = reinterpret_cast<const xcb_button_press_event_t&>(e);
    Button const button = x.detail == 1 ? Button::Left : Button::Other;
    if ((e.response_type & 0x7F) == XCB_BUTTON_PRESS)
        return MouseDown{x.event_x, x.event_y, button};
    return MouseUp{x.event_x, x.event_y, button};
}

// Adds an exposed rectangle to those a window must put back. Many small rectangles cost more
// to put one by one than their bounds at once.
void add_damage(std::vector<TRect>& damage, TRect r) {
    if (damage.size() < 16) {
        damage.push_back(r);
        return;
    }
    TRect& b = damage.back();
    b = {std::min(b.Left, r.Left), std::min(b.Top, r.Top), std::max(b.Right, r.Right), std::max(b.Bottom, r.Bottom)};
}

class X11Backend final : public Backend {
public:
    X11Backend() {
        m_painter.forgiven = [this](const xcb_generic_error_t& error) { return dialog_gone(error); };
        xcb_connection_t* const c = m_x.get();
        // The first half of start-up's one batch; open_window sends the rest.
        // (Not BIG-REQUESTS: asking for it waits for its reply; only the path without MIT-SHM
        // needs it, and asks then.)
        xcb_prefetch_extension_data(c, &xcb_shm_id);
        xcb_prefetch_extension_data(c, &xcb_randr_id);
        m_atoms.request(c);
        // The desktop's scale, Xft.dpi, lives in the resource database on the first screen's
        // root window, whichever screen the window opens on (as Xlib reads it).
        m_resources = resources(0, resource_batch / 4);
    }

    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;
    ~X11Backend() override = default;

    Opened open_window(const WindowDesign& design) override;
    void resize_window(Size client) override;
    void run(Host& host) override;
    bool show_message(std::string_view title, std::string_view text) override {
        std::optional<Size> room;
        if (!m_area.empty())
            room = Size{m_area.Right - m_area.Left, m_area.Bottom - m_area.Top};
        return show_message_box(*this, title, text, m_scale, room);
    }
    bool run_dialog(const WindowDesign& design, Host& dialog) override;
    gfx::PixelAllocator& pixel_allocator() override { return m_segments; }
    // What the system says, and the spare: a bitmap that takes it needs that memory no more.
    [[nodiscard]] std::optional<std::uint64_t> available_memory() const override {
        std::optional<std::uint64_t> const free = Backend::available_memory();
        if (!free)
            return std::nullopt;
        return *free + m_segments.spare_bytes();
    }

    // Shows `scene` whole now and returns once the server has read the pixels.
    Outcome present(const Scene& scene) { return show(m_main.id, scene, {{0, 0, scene.width, scene.height}}); }

private:
    // A window of ours as the loop keeps it: its id, the size its Host has, and what the
    // server lost of it since it was last shown.
    struct Shown {
        xcb_window_t id = 0;
        int width = 0;
        int height = 0;
        std::vector<TRect> damage;
        bool handed = false;  // an event of it went to the Router since it was last shown
    };
    // The one loop, run's and a dialog's: hands the events of the windows to `router` and
    // ends each burst for each window that has a Host in it.
    void loop(Router& router);
    // Hands `r` to `router`, noting that its window's Host may have a new picture.
    bool hand(Router& router, const Routed& r) {
        (r.from == Role::Main ? m_main : m_box).handed = true;
        return router.handle(r.from, r.event);
    }
    void end_burst_of(Host& host, Shown& w);
    // The window of ours `id` is, and which it is; null where it is neither.
    Shown* shown(xcb_window_t id, Role& which);
    // The one translation of the server's events into ours, with the window each came from;
    // none for what concerns no Host (an exposure, kept as damage; a ping, answered).
    std::optional<Routed> translate(const xcb_generic_event_t& e);
    // Whether `error` concerns the dialog's window, which only another program can have
    // destroyed: the dialog is then over.
    bool dialog_gone(const xcb_generic_error_t& error) {
        if (m_box.id == 0 || error.resource_id != m_box.id)
            return false;
        m_dialog_gone = true;
        return true;
    }
    // The window manager's WM_DELETE_WINDOW: the user closes the window.
    [[nodiscard]] bool is_delete(const xcb_client_message_event_t& m) const {
        return m.type == m_atoms.wm_protocols && m.data.data32[0] == m_atoms.wm_delete_window;
    }
    bool answer_ping(const xcb_generic_event_t& e) {
        return x11::answer_ping(m_x.get(), m_x.screen().root, m_atoms, e);
    }
    // Sends the scene's parts in `areas` to window `w` and waits until the server has read them.
    Outcome show(xcb_window_t w, const Scene& scene, const std::vector<TRect>& areas) {
        return m_painter.show(w, scene, areas);
    }

    // Reads the resource database's reply, sent with the start-up batch: the screen's scale.
    Scale screen_scale();
    // Where windows go, read in one round trip once the atoms are resolved: the area the
    // window is fitted to, and whether a window manager says it frames windows.
    struct Desktop {
        TRect area;
        bool framed = false;  // it answers _NET_REQUEST_FRAME_EXTENTS
    };
    // The work area (_NET_WORKAREA, else the screen) cut to the RandR monitor the window opens
    // on, its client area's corner placed at `x`, `y` (x11::fitting_area says which).
    Desktop desktop(int x, int y);
    // The frame the window manager will draw around window `w`, asked before it is mapped; none
    // where no answer came in frame_wait (a manager that never answers must not stall start-up).
    std::optional<Frame> frame_before_map(xcb_window_t w);
    // The frame as the window manager draws it now, from _NET_FRAME_EXTENTS; none where unset.
    std::optional<Frame> read_frame(xcb_window_t w);
    // A window manager answers within a few milliseconds; past this the window opens as if
    // nothing framed it.
    static constexpr std::chrono::milliseconds frame_wait{250};

    // The resource database from `offset` on, `length` 32-bit units of it.
    xcb_get_property_cookie_t resources(std::uint32_t offset, std::uint32_t length) {
        return xcb_get_property(m_x.get(), 0, first_root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, offset, length);
    }
    // Where the resource database lives, whichever screen the window is on.
    [[nodiscard]] xcb_window_t first_root() const { return xcb_setup_roots_iterator(&m_x.setup()).data->root; }
    // The desktop rewrote the database: its scale, when that changes the one in force.
    std::optional<Routed> rescaled();
    // More than a desktop's resource database holds, read in the start-up batch; a longer one
    // takes one request more, for the rest whatever its length.
    static constexpr std::uint32_t resource_batch = 1u << 20;

    WindowDesign m_design;         // the main window's, with the user's scale
    Scale m_scale;                 // in force
    TRect m_area;                  // the work area, which windows are fitted to
    std::optional<Frame> m_frame;  // the window manager's around the main window, where it said
    xcb_get_property_cookie_t m_resources{};
    x11::Connection m_x;
    x11::Atoms m_atoms;
    x11::ScreenVisual m_visual{x11::root_visual(m_x)};
    xcb_colormap_t m_colormap = 0;  // ours, for a DirectColor visual
    x11::Segments m_segments{m_x.get(), x11::Transport::None};
    Shown m_main;
    Shown m_box;                            // the dialog's window while one shows
    x11::DialogWindow* m_dialog = nullptr;  // ...and its keys
    bool m_dialog_gone = false;             // ...destroyed by another program
    bool m_shown = false;                   // the window was exposed once: start-up is over
    std::vector<Event> m_held;              // the main window's, held while a dialog showed
    Host* m_host = nullptr;
    x11::Painter m_painter{m_x, m_visual, m_segments};
};

Scale X11Backend::screen_scale() {
    // The property whole: a value cut at the first reply's end would read as another number.
    using Reply = std::unique_ptr<xcb_get_property_reply_t, x11::FreeDeleter>;
    Reply const first(xcb_get_property_reply(m_x.get(), m_resources, nullptr));
    if (first == nullptr || first->format != 8)
        return {};
    std::string text(static_cast<const char*>(xcb_get_property_value(first.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(first.get())));
    if (first->bytes_after != 0) {
        // The rest in one request, where the memory for it is there: else no scale rather
        // than one read from a part.
        std::optional<std::uint64_t> const free = available_memory();
        if (text.size() != std::size_t{resource_batch} || (free && first->bytes_after > *free / 2))
            return {};
        Reply const rest(
            xcb_get_property_reply(m_x.get(), resources(resource_batch / 4, first->bytes_after / 4 + 1), nullptr));
        if (rest == nullptr || rest->format != 8)
            return {};
        text.append(static_cast<const char*>(xcb_get_property_value(rest.get())),
                    static_cast<std::size_t>(xcb_get_property_value_length(rest.get())));
    }
    return x11::xft_scale(text);
}

X11Backend::Desktop X11Backend::desktop(int x, int y) {
    xcb_connection_t* const c = m_x.get();
    xcb_window_t const root = m_x.screen().root;
    TRect const screen{0, 0, m_x.screen().width_in_pixels, m_x.screen().height_in_pixels};
    using Reply = std::unique_ptr<xcb_get_property_reply_t, x11::FreeDeleter>;
    // All asked at once. A desktop's worth for each of up to 64 desktops: more than any window
    // manager keeps; 1024 atoms supported, several times what one lists.
    auto const areas = xcb_get_property(c, 0, root, m_atoms.net_workarea, XCB_ATOM_CARDINAL, 0, 4 * 64);
    auto const current = xcb_get_property(c, 0, root, m_atoms.net_current_desktop, XCB_ATOM_CARDINAL, 0, 1);
    auto const supported = xcb_get_property(c, 0, root, m_atoms.net_supported, XCB_ATOM_ATOM, 0, 1024);
    // RandR's monitors from 1.5 on; the version asked first, as the extension wants. An older
    // server's refusal comes back as the reply's error, and is dropped with it.
    xcb_query_extension_reply_t const* const randr = xcb_get_extension_data(c, &xcb_randr_id);
    bool const has_randr = randr != nullptr && randr->present != 0;
    xcb_randr_query_version_cookie_t version{};
    xcb_randr_get_monitors_cookie_t listed{};
    if (has_randr) {
        version = xcb_randr_query_version(c, 1, 5);
        listed = xcb_randr_get_monitors(c, root, 1);
    }
    Reply const a(xcb_get_property_reply(c, areas, nullptr));
    Reply const d(xcb_get_property_reply(c, current, nullptr));
    Reply const wm(xcb_get_property_reply(c, supported, nullptr));
    std::optional<std::uint32_t> desktop;
    if (auto const v = cardinals(d.get()); !v.empty())
        desktop = v.front();
    TRect const work = x11::work_area(cardinals(a.get()), desktop, screen);
    std::vector<x11::Monitor> monitors;
    if (has_randr) {
        std::unique_ptr<xcb_randr_query_version_reply_t, x11::FreeDeleter> const v(
            xcb_randr_query_version_reply(c, version, nullptr));
        std::unique_ptr<xcb_randr_get_monitors_reply_t, x11::FreeDeleter> const m(
            xcb_randr_get_monitors_reply(c, listed, nullptr));
        bool const new_enough = v != nullptr && (v->major_version > 1 || v->minor_version >= 5);
        // libxcb read exactly the bytes the reply's length states, header included.
        if (new_enough && m != nullptr)
            monitors = x11::monitors({reinterpret_cast<const std::uint8_t*>(m.get()), 32 + std::size_t{m->length} * 4},
                                     screen);
    }
    auto const atoms = cardinals(wm.get());
    bool const framed = m_atoms.net_request_frame_extents != XCB_ATOM_NONE &&
                        std::find(atoms.begin(), atoms.end(), m_atoms.net_request_frame_extents) != atoms.end();
    return {x11::fitting_area(monitors, x, y, work), framed};
}

std::optional<Frame> X11Backend::frame_before_map(xcb_window_t w) {
    xcb_connection_t* const c = m_x.get();
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = m_atoms.net_request_frame_extents;
    xcb_window_t const root = m_x.screen().root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    // Its answer is the property set on the window; what else comes meanwhile waits its turn.
    auto const deadline = std::chrono::steady_clock::now() + frame_wait;
    for (;;) {
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        EventPtr e = m_x.next_arrived(true, static_cast<int>(left.count()));
        if (e == nullptr)
            return std::nullopt;
        auto const& p = reinterpret_cast<const xcb_property_notify_event_t&>(*e);
        if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && p.window == w && p.atom == m_atoms.net_frame_extents)
            return read_frame(w);
        m_x.hold(std::move(e));
    }
}

std::optional<Frame> X11Backend::read_frame(xcb_window_t w) {
    xcb_connection_t* const c = m_x.get();
    std::unique_ptr<xcb_get_property_reply_t, x11::FreeDeleter> const r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, m_atoms.net_frame_extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // No side of a frame is wider than the screen.
    return x11::frame_extents(cardinals(r.get()),
                              std::max(m_x.screen().width_in_pixels, m_x.screen().height_in_pixels));
}

Opened X11Backend::open_window(const WindowDesign& design) {
    xcb_connection_t* const c = m_x.get();
    xcb_screen_t const& s = m_x.screen();
    if (m_visual.visual_class == XCB_VISUAL_CLASS_DIRECT_COLOR)
        m_colormap = x11::make_direct_colormap(c, s, m_visual);
    bool const indexed = m_visual.format.indexed();
    // The one round trip: atoms, the MIT-SHM extension, colour cells, the resource database.
    if (indexed) {
        gfx::Pixel const colours[] = {design.face, gfx::to_pixel(clWhite), gfx::to_pixel(clBlack), gfx::to_pixel(clRed),
                                      gfx::to_pixel(clBlue)};
        x11::allocate_cells(c, s, colours, m_visual.format);
    }
    m_atoms.resolve(c);
    // The design's place and size at the screen's scale, fitted to the work area of the monitor
    // it opens on, frame and all where a window manager says what its frame is; a new Xft.dpi
    // later is a PropertyNotify of the root's, in the event stream.
    m_design = design;
    std::uint32_t const root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, first_root(), XCB_CW_EVENT_MASK, &root_events);
    Scale const system = screen_scale();
    Scale const in_force = scale_in_force(design, system);
    Desktop const desk = desktop(scaled(design.left, in_force), scaled(design.top, in_force));
    m_area = desk.area;
    Placement p = place(design, system, m_area);
    m_main.id =
        x11::create_window(c, s,
                           {p.client_left, p.client_top, p.client_width, p.client_height, m_visual.format.depth,
                            m_visual.id, m_colormap, indexed ? s.white_pixel : m_visual.format.value(design.face),
                            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                                XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_PROPERTY_CHANGE,
                            true});
    if (desk.framed)
        m_frame = frame_before_map(m_main.id);
    if (m_frame) {
        p = place(design, system, m_area, *m_frame);
        std::uint32_t const bounds[] = {
            static_cast<std::uint32_t>(p.client_left), static_cast<std::uint32_t>(p.client_top),
            static_cast<std::uint32_t>(p.client_width), static_cast<std::uint32_t>(p.client_height)};
        xcb_configure_window(
            c, m_main.id,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, bounds);
    }
    m_scale = p.scale;
    m_main.width = p.client_width;
    m_main.height = p.client_height;
    x11::set_predefined_properties(c, m_main.id, design.caption, p.client_left, p.client_top, m_main.width,
                                   m_main.height, false);
    xcb_query_extension_reply_t const* const shm = xcb_get_extension_data(c, &xcb_shm_id);
    m_x.check();
    if (shm != nullptr && shm->present != 0) {
        m_painter.use_shm(static_cast<std::uint8_t>(shm->first_event + XCB_SHM_COMPLETION), shm->major_opcode);
        // Descriptors pass only over a local socket; SysV segments reach a server on this
        // machine over TCP too, and a refused attach falls back from either.
        m_segments.set_transport(m_x.local() ? x11::Transport::Fd : x11::Transport::SysV);
    }
    if (indexed) {
        std::uint32_t const face = m_visual.format.value(design.face);
        xcb_change_window_attributes(c, m_main.id, XCB_CW_BACK_PIXEL, &face);
    }
    x11::set_interned_properties(c, m_main.id, m_atoms, design.caption);
    x11::set_icon(c, m_main.id, m_atoms, design.icon);
    m_painter.make_gc(m_main.id, design.face);
    xcb_map_window(c, m_main.id);
    if (xcb_flush(c) <= 0)
        m_x.lost();
    return {m_main.width, m_main.height, m_scale};
}

void X11Backend::resize_window(Size client) {
    if (m_main.id == 0)
        return;
    // The size kept across a change of scale, fitted as a window that opens is: where the window
    // is now, with the frame the window manager draws now.
    xcb_connection_t* const c = m_x.get();
    auto const asked = xcb_translate_coordinates(c, m_main.id, m_x.screen().root, 0, 0);
    if (m_frame)
        m_frame = read_frame(m_main.id).value_or(*m_frame);
    std::unique_ptr<xcb_translate_coordinates_reply_t, x11::FreeDeleter> const at(
        xcb_translate_coordinates_reply(c, asked, nullptr));
    int const x = at != nullptr ? at->dst_x : 0;
    int const y = at != nullptr ? at->dst_y : 0;
    TRect const fitted = fit_window({x, y, x + std::max(client.width, 1), y + std::max(client.height, 1)},
                                    m_frame.value_or(Frame{}), m_area);
    std::uint32_t const bounds[] = {static_cast<std::uint32_t>(fitted.Left), static_cast<std::uint32_t>(fitted.Top),
                                    static_cast<std::uint32_t>(fitted.Right - fitted.Left),
                                    static_cast<std::uint32_t>(fitted.Bottom - fitted.Top)};
    // Moved only where it must be: a window the user placed stays there.
    bool const moved = fitted.Left != x || fitted.Top != y;
    std::uint16_t const mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    xcb_configure_window(c, m_main.id, moved ? mask | XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y : mask,
                         moved ? bounds : bounds + 2);
    if (xcb_flush(c) <= 0)
        m_x.lost();
    // The Host has `client` now. Where the fitted size is another, it is told so, even where the
    // window keeps the size it had and the server says nothing: as a ConfigureNotify of our own,
    // ahead of the server's, which then tells what the window manager made of it.
    m_main.width = client.width;
    m_main.height = client.height;
    if (fitted.Right - fitted.Left != client.width || fitted.Bottom - fitted.Top != client.height) {
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.window = m_main.id;
        notice.width = static_cast<std::uint16_t>(fitted.Right - fitted.Left);
        notice.height = static_cast<std::uint16_t>(fitted.Bottom - fitted.Top);
        // As libxcb hands events out: each in the room of the largest.
        static_assert(sizeof notice <= sizeof(xcb_generic_event_t));
        EventPtr e(static_cast<xcb_generic_event_t*>(std::calloc(1, sizeof(xcb_generic_event_t))));
        if (e == nullptr)
            throw std::bad_alloc();
        std::memcpy(e.get(), &notice, sizeof notice);
        m_x.hold(std::move(e));
    }
}

void X11Backend::run(Host& host) {
    m_host = &host;
    Router router(&host);
    loop(router);
    m_host = nullptr;
}

bool X11Backend::run_dialog(const WindowDesign& design, Host& dialog) {
    if (m_main.id == 0)
        return false;
    x11::DialogWindow window({m_x, m_atoms, m_visual, m_colormap, m_main.id, m_main.width, m_main.height, m_area},
                             design);
    m_dialog = &window;
    m_box = {window.id(), design.client_width, design.client_height, {}};
    m_dialog_gone = false;
    Router router(m_host, &dialog);
    loop(router);
    if (std::exchange(m_dialog_gone, false))
        window.forget();
    m_dialog = nullptr;
    m_box = {};
    m_held = router.take_held();
    return true;
}

void X11Backend::loop(Router& router) {
    // A stop (SIGTERM, SIGINT) ends the loop as a close does; so does a dialog's window that
    // another program destroyed.
    while (!m_x.stopped() && !m_dialog_gone) {
        // What the main window said while a dialog showed (its close) comes first.
        if (router.dialog() == nullptr)
            for (Event const& e : std::exchange(m_held, {}))
                if (!hand(router, {Role::Main, e}))
                    return;
        if (router.main() != nullptr)
            end_burst_of(*router.main(), m_main);
        if (router.dialog() != nullptr)
            end_burst_of(*router.dialog(), m_box);
        // Start-up is idle: fault in the segment the first click's bitmap will take.
        auto const count = static_cast<std::size_t>(m_main.width) * static_cast<std::size_t>(m_main.height);
        xcb_screen_t const& s = m_x.screen();
        auto const screen = static_cast<std::size_t>(s.width_in_pixels) * s.height_in_pixels;
        if (m_shown && m_segments.wants_spare(count) && x11::spare_allowed(count, screen, available_memory()))
            m_segments.prepare(count);
        for (EventPtr e = m_x.next(true); e != nullptr && !m_x.stopped(); e = m_x.next(false))
            if (auto const r = translate(*e); r && !hand(router, *r))
                return;
    }
}

void X11Backend::end_burst_of(Host& host, Shown& w) {
    // Only what the server lost where the burst handed the Host nothing, so its picture is
    // as last shown; everything again otherwise.
    end_burst(host, !w.damage.empty(), [&](const Scene& scene) {
        bool const lost_only = !w.handed && !w.damage.empty();
        return show(w.id, scene, lost_only ? w.damage : std::vector<TRect>{{0, 0, scene.width, scene.height}});
    });
    w.damage.clear();
    w.handed = false;
}

X11Backend::Shown* X11Backend::shown(xcb_window_t id, Role& which) {
    which = id == m_box.id ? Role::Dialog : Role::Main;
    if (id == 0 || (id != m_main.id && id != m_box.id))
        return nullptr;
    return which == Role::Dialog ? &m_box : &m_main;
}

std::optional<Routed> X11Backend::translate(const xcb_generic_event_t& e) {
    Role from = Role::Main;
    switch (e.response_type & 0x7F) {
    case 0: {
        auto const& error = reinterpret_cast<const xcb_generic_error_t&>(e);
        if (!dialog_gone(error))
            m_x.refused(error);
        return Routed{Role::Dialog, Close{}};
    }
    case XCB_EXPOSE: {
        auto const& x = reinterpret_cast<const xcb_expose_event_t&>(e);
        if (Shown* const w = shown(x.window, from)) {
            m_shown = true;
            add_damage(w->damage, {x.x, x.y, x.x + x.width, x.y + x.height});
        }
        return std::nullopt;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto const& x = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
        Shown* const w = shown(x.window, from);
        if (w == nullptr || (x.width == w->width && x.height == w->height))
            return std::nullopt;
        w->width = x.width;
        w->height = x.height;
        return Routed{from, Resized{w->width, w->height}};
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        if (shown(reinterpret_cast<const xcb_button_press_event_t&>(e).event, from) == nullptr)
            return std::nullopt;
        return Routed{from, mouse_event(e)};
    case XCB_KEY_PRESS: {
        // Only a dialog's window asks for keys.
        auto const& x = reinterpret_cast<const xcb_key_press_event_t&>(e);
        if (m_dialog == nullptr || shown(x.event, from) == nullptr)
            return std::nullopt;
        return Routed{from, KeyDown{m_dialog->key(x.detail)}};
    }
    case XCB_CLIENT_MESSAGE: {
        auto const& x = reinterpret_cast<const xcb_client_message_event_t&>(e);
        if (answer_ping(e) || !is_delete(x) || shown(x.window, from) == nullptr)
            return std::nullopt;
        return Routed{from, Close{}};
    }
    case XCB_DESTROY_NOTIFY: {
        auto const& x = reinterpret_cast<const xcb_destroy_notify_event_t&>(e);
        if (shown(x.window, from) == nullptr)
            return std::nullopt;
        if (from == Role::Main)
            throw FatalError(FatalError::Kind::WindowDestroyed, m_x.display(), "");
        // Not by us but by another program: there is nothing left to show, or to destroy.
        m_dialog_gone = true;
        return Routed{from, Close{}};
    }
    case XCB_PROPERTY_NOTIFY: {
        auto const& x = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        if (x.window != first_root() || x.atom != XCB_ATOM_RESOURCE_MANAGER)
            return std::nullopt;
        return rescaled();
    }
    default: return std::nullopt;
    }
}

std::optional<Routed> X11Backend::rescaled() {
    m_resources = resources(0, resource_batch / 4);
    Scale const s = scale_in_force(m_design, screen_scale());
    if (s == m_scale)
        return std::nullopt;
    m_scale = s;
    return Routed{Role::Main, Rescaled{s}};
}

}  // namespace

std::unique_ptr<Backend> make_x11_backend() {
    return std::make_unique<X11Backend>();
}

Outcome x11_present(Backend& backend, const Scene& scene) {
    auto* const x = dynamic_cast<X11Backend*>(&backend);
    return x != nullptr ? x->present(scene) : Outcome{Failure{Failure::Kind::ShowWindow, "not an X11 backend"}};
}

}  // namespace forms
