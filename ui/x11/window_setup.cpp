// Window properties as the window manager reads them (ICCCM and EWMH), and its ping answered.
#include "ui/x11/window_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ui/forms/words.h"

namespace forms::x11 {

// Creates the program's window, writes the properties that describe it to the window manager, and
// replies to pings. Atoms are fetched in two steps, request sending every name before resolve
// waits for the first answer, so they share a round trip. set_interned_properties, answer_ping and
// set_icon read those atoms and so come after resolve; set_predefined_properties uses only atoms
// built into the protocol and can run before it. The window and property functions queue their
// requests without calling xcb_flush.
void Atoms::request(xcb_connection_t* c) {
    for (std::size_t i = 0; i < std::size(atom_names); ++i)
        m_cookies.at(i) =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(atom_names[i].name)), atom_names[i].name);
}

// Call once after request, on the same connection, as each cookie yields its reply once. An atom
// whose reply fails becomes XCB_ATOM_NONE.
void Atoms::resolve(xcb_connection_t* c) {
    for (std::size_t i = 0; i < std::size(atom_names); ++i) {
        xcb_intern_atom_reply_t* const r = xcb_intern_atom_reply(c, m_cookies.at(i), nullptr);
        this->*atom_names[i].field = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
    }
}

xcb_window_t create_window(xcb_connection_t* c, const xcb_screen_t& screen, const WindowShape& shape) {
    xcb_window_t const w = xcb_generate_id(c);
    // The values in the order of their bits in the mask.
    std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK;
    // The border pixel is given although the border is 0 wide: the default copies the parent's
    // border, which fails when the window's depth differs from the root's.
    std::vector<std::uint32_t> values = {shape.background, 0};
    if (shape.keep_bits) {
        mask |= XCB_CW_BIT_GRAVITY;
        // Bit gravity's bit lies between the border's and the event mask's, so it is pushed before
        // the events. It keeps the old contents at the top left on a resize, where the default
        // discards them.
        values.push_back(XCB_GRAVITY_NORTH_WEST);
    }
    values.push_back(shape.events);
    if (shape.colormap != 0) {
        mask |= XCB_CW_COLORMAP;
        values.push_back(shape.colormap);
    }
    // Position and size travel as 16-bit fields, so the shape must already fit them, and the
    // server refuses a zero width or height.
    xcb_create_window(c, static_cast<std::uint8_t>(shape.depth), w, screen.root, static_cast<std::int16_t>(shape.left),
                      static_cast<std::int16_t>(shape.top), static_cast<std::uint16_t>(shape.width),
                      static_cast<std::uint16_t>(shape.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, shape.visual, mask,
                      values.data());
    return w;
}

// The length goes with the text, so no NUL is needed at its end and any inside it are sent too, as
// WM_CLASS requires.
void set_string(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::string_view text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, static_cast<std::uint32_t>(text.size()),
                        text.data());
}

// `count` is in 32-bit items, not bytes.
void set_cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                   const std::uint32_t* values, std::uint32_t count) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32, count, values);
}

void set_predefined_properties(xcb_connection_t* c, xcb_window_t w, std::string_view title, int x, int y, int width,
                               int height, bool fixed_size) {
    set_string(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    // Instance and class, each ended by a NUL: the program's name for both.
    std::string const name(forms::program_name());
    // The NULs are appended as characters; as string literals they would add nothing. A name of 5
    // letters gives 12 bytes.
    set_string(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, name + '\0' + name + '\0');
    // Zeroed and passed one byte short, so the name ends in a NUL even if it was cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        set_string(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    // WM_HINTS: the window takes input focus; normal state.
    std::uint32_t const hints[9] = {1u | 2u, 1, 1, 0, 0, 0, 0, 0, 0};
    // Flags of 3 mark just the input and state fields as set; the zeros after them are ignored.
    set_cardinals(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints, 9);
    // WM_NORMAL_HINTS: the position and size were chosen on purpose (US and P flags).
    constexpr std::uint32_t us_position = 1;
    constexpr std::uint32_t us_size = 2;
    constexpr std::uint32_t p_position = 4;
    constexpr std::uint32_t p_size = 8;
    constexpr std::uint32_t p_min_size = 16;
    constexpr std::uint32_t p_max_size = 32;
    constexpr std::uint32_t p_win_gravity = 512;
    constexpr std::uint32_t static_gravity = 10;
    std::uint32_t size_hints[18] = {};
    // The flags say which fields below count: 527 for a resizable window, 575 with the minimum and
    // maximum sizes.
    size_hints[0] =
        us_position | us_size | p_position | p_size | p_win_gravity | (fixed_size ? p_min_size | p_max_size : 0u);
    size_hints[1] = static_cast<std::uint32_t>(x);
    size_hints[2] = static_cast<std::uint32_t>(y);
    size_hints[3] = static_cast<std::uint32_t>(width);
    size_hints[4] = static_cast<std::uint32_t>(height);
    if (fixed_size) {
        // A minimum equal to the maximum asks the window manager not to let the user resize the
        // window.
        size_hints[5] = size_hints[7] = static_cast<std::uint32_t>(width);
        size_hints[6] = size_hints[8] = static_cast<std::uint32_t>(height);
    }
    // With static gravity x and y refer to the window's own contents, not to the corner of the
    // frame put around it.
    size_hints[17] = static_gravity;
    set_cardinals(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, size_hints, 18);
}

void set_interned_properties(xcb_connection_t* c, xcb_window_t w, const Atoms& atoms, std::string_view title) {
    set_string(c, w, atoms.net_wm_name, atoms.utf8_string, title);
    auto const pid = static_cast<std::uint32_t>(getpid());
    // A pid means something only together with the host name, which set_predefined_properties
    // writes to WM_CLIENT_MACHINE.
    set_cardinals(c, w, atoms.net_wm_pid, XCB_ATOM_CARDINAL, &pid, 1);
    // Listing the ping promises an answer, which answer_ping gives.
    std::uint32_t const protocols[] = {atoms.wm_delete_window, atoms.net_wm_ping};
    set_cardinals(c, w, atoms.wm_protocols, XCB_ATOM_ATOM, protocols, 2);
}

bool answer_ping(xcb_connection_t* c, xcb_window_t root, const Atoms& atoms, const xcb_generic_event_t& event) {
    // The top bit marks an event sent by another client, as these are: 0xA1 becomes 33, a client
    // message.
    if ((event.response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    auto const& m = reinterpret_cast<const xcb_client_message_event_t&>(event);
    // A request to close has the same type but another first word; false leaves it to the caller.
    if (m.type != atoms.wm_protocols || m.data.data32[0] != atoms.net_wm_ping)
        return false;
    // The copy keeps the timestamp and window in the data, by which the window manager matches the
    // answer; only the addressee changes.
    xcb_client_message_event_t reply = m;
    reply.response_type = XCB_CLIENT_MESSAGE;
    reply.window = root;
    // This mask delivers the event to clients that selected either kind on the root, as a window
    // manager does.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&reply));
    return true;
}

void set_icon(xcb_connection_t* c, xcb_window_t w, const Atoms& atoms, const gfx::ConstPixelView& icon) {
    if (icon.pixels == nullptr || icon.width <= 0 || icon.height <= 0)
        return;
    std::vector<std::uint32_t> data;
    // Two words for the size, then one per pixel: a 16 by 16 icon takes 258.
    data.reserve(2 + static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height));
    data.push_back(static_cast<std::uint32_t>(icon.width));
    data.push_back(static_cast<std::uint32_t>(icon.height));
    for (int y = 0; y < icon.height; ++y)
        data.insert(data.end(), icon.row(y), icon.row(y) + icon.width);
    set_cardinals(c, w, atoms.net_wm_icon, XCB_ATOM_CARDINAL, data.data(), static_cast<std::uint32_t>(data.size()));
}

}  // namespace forms::x11
