// The properties a top-level window of ours carries, written into requests without a
// round trip: names, class, size hints, the owner's pid and host, the icon; and the
// answer to the window manager's ping.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "ui/gfx/bitmap.h"

namespace forms::x11 {

// The atoms the program uses...
struct AtomValues {
    xcb_atom_t wm_protocols = 0, wm_delete_window = 0, net_wm_ping = 0, net_wm_name = 0, utf8_string = 0,
               net_wm_pid = 0, net_wm_icon = 0, net_wm_window_type = 0, net_wm_window_type_dialog = 0, net_workarea = 0,
               net_current_desktop = 0, net_supported = 0, net_request_frame_extents = 0, net_frame_extents = 0;
};

// ...each named once, beside the field it fills: a new atom is one more line here.
using AtomField = xcb_atom_t AtomValues::*;
struct AtomName {
    const char* name;
    AtomField field;
};
inline constexpr AtomName atom_names[] = {
    {"WM_PROTOCOLS", &AtomValues::wm_protocols},
    {"WM_DELETE_WINDOW", &AtomValues::wm_delete_window},
    {"_NET_WM_PING", &AtomValues::net_wm_ping},
    {"_NET_WM_NAME", &AtomValues::net_wm_name},
    {"UTF8_STRING", &AtomValues::utf8_string},
    {"_NET_WM_PID", &AtomValues::net_wm_pid},
    {"_NET_WM_ICON", &AtomValues::net_wm_icon},
    {"_NET_WM_WINDOW_TYPE", &AtomValues::net_wm_window_type},
    {"_NET_WM_WINDOW_TYPE_DIALOG", &AtomValues::net_wm_window_type_dialog},
    {"_NET_WORKAREA", &AtomValues::net_workarea},
    {"_NET_CURRENT_DESKTOP", &AtomValues::net_current_desktop},
    {"_NET_SUPPORTED", &AtomValues::net_supported},
    {"_NET_REQUEST_FRAME_EXTENTS", &AtomValues::net_request_frame_extents},
    {"_NET_FRAME_EXTENTS", &AtomValues::net_frame_extents},
};

// Every field has its name: a field without one would stay 0.
static_assert(sizeof(AtomValues) == std::size(atom_names) * sizeof(xcb_atom_t));

// The atoms, interned in one batch.
struct Atoms : AtomValues {
    // Sends the requests; `resolve` then waits for them, in one round trip.
    void request(xcb_connection_t* c);
    void resolve(xcb_connection_t* c);

private:
    std::array<xcb_intern_atom_cookie_t, std::size(atom_names)> m_cookies{};
};

// What a top-level window of ours is made like: where, how large, of which depth and visual
// (in `colormap`, 0 for the screen's default), its background pixel and the events it hears;
// `keep_bits` keeps its contents in the top-left corner when it is resized.
struct WindowShape {
    int left, top, width, height;
    int depth;
    xcb_visualid_t visual;
    xcb_colormap_t colormap;
    std::uint32_t background;
    std::uint32_t events;
    bool keep_bits;
};
// Creates the window, a child of the root, and returns its id.
xcb_window_t create_window(xcb_connection_t* c, const xcb_screen_t& screen, const WindowShape& shape);

void set_string(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::string_view text);
void set_cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                   const std::uint32_t* values, std::uint32_t count);

// WM_NAME, WM_CLASS, WM_CLIENT_MACHINE, WM_HINTS and WM_NORMAL_HINTS, which need no
// interned atom. `fixed_size` makes the window one the user cannot resize. The position is the
// client area's (static gravity): a window manager puts its frame around it, not there.
void set_predefined_properties(xcb_connection_t* c, xcb_window_t w, std::string_view title, int x, int y, int width,
                               int height, bool fixed_size);
// _NET_WM_NAME, _NET_WM_PID and WM_PROTOCOLS (delete and ping).
void set_interned_properties(xcb_connection_t* c, xcb_window_t w, const Atoms& atoms, std::string_view title);
// Answers a window manager's _NET_WM_PING, as it asks, through the root window; false
// when `event` is no ping.
bool answer_ping(xcb_connection_t* c, xcb_window_t root, const Atoms& atoms, const xcb_generic_event_t& event);
// _NET_WM_ICON from 0xAARRGGBB pixels.
void set_icon(xcb_connection_t* c, xcb_window_t w, const Atoms& atoms, const gfx::ConstPixelView& icon);

}  // namespace forms::x11
