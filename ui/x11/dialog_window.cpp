// The dialog window: made, placed, marked as the main window's, and its keys looked up.
#include "ui/x11/dialog_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ui/forms/sizing.h"

namespace forms::x11 {

namespace {

constexpr xcb_keysym_t xk_return = 0xFF0D;
constexpr xcb_keysym_t xk_kp_enter = 0xFF8D;
constexpr xcb_keysym_t xk_escape = 0xFF1B;

// Where the main window's top-left corner is on the screen.
std::pair<int, int> origin_of(xcb_connection_t* c, xcb_window_t w, xcb_window_t root) {
    // Asks the server to map the window's own (0, 0) into root coordinates, since a window manager
    // may have put the window inside a frame, where its own position would be relative to that
    // frame. Without a reply the result stays (0, 0).
    xcb_translate_coordinates_reply_t* const r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    std::pair<int, int> at{0, 0};
    if (r != nullptr)
        at = {r->dst_x, r->dst_y};
    std::free(r);
    return at;
}

}  // namespace

DialogWindow::DialogWindow(const DialogOwner& owner, const forms::WindowDesign& design) : m_c(owner.connection.get()) {
    xcb_screen_t const& screen = owner.connection.screen();
    // X refuses a window of zero width or height with BadValue, so an empty design still gets one
    // pixel.
    int const w = std::max(design.client_width, 1);
    int const h = std::max(design.client_height, 1);
    // Centred on the main window; on the work area where that centre is off it; then moved
    // inside the work area as any window is.
    auto const [ox, oy] = origin_of(m_c, owner.main, screen.root);
    TRect const a = owner.area;
    int cx = ox + owner.main_width / 2;
    int cy = oy + owner.main_height / 2;
    if (!a.contains(cx, cy)) {
        cx = a.Left + (a.Right - a.Left) / 2;
        cy = a.Top + (a.Bottom - a.Top) / 2;
    }
    // Right and bottom are left + w and top + h, not centre plus half, so odd sizes survive the
    // halving: with cx 500 and w 301 the box runs from 350 to 651.
    TRect const placed = forms::fit_window({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h}, {}, a);
    int const left = placed.Left;
    int const top = placed.Top;

    m_window = create_window(m_c, screen,
                             {left, top, w, h, owner.visual.format.depth, owner.visual.id, owner.colormap,
                              owner.visual.format.value(design.face),
                              XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                  XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                              false});
    set_predefined_properties(m_c, m_window, design.caption, left, top, w, h, true);
    set_interned_properties(m_c, m_window, owner.atoms, design.caption);
    set_cardinals(m_c, m_window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner.main, 1);
    set_cardinals(m_c, m_window, owner.atoms.net_wm_window_type, XCB_ATOM_ATOM, &owner.atoms.net_wm_window_type_dialog,
                  1);

    // The keycodes of the keys a dialog answers, whatever the keyboard's layout.
    xcb_setup_t const& setup = owner.connection.setup();
    // Keycodes are one byte and start at 8 or higher, so the count fits a byte: 8 to 255 gives
    // 248.
    auto const first = setup.min_keycode;
    auto const count = static_cast<std::uint8_t>(setup.max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* const r =
        xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, first, count), nullptr);
    // Without a reply both lists stay empty, and key() answers Other for every press.
    if (r != nullptr) {
        xcb_keysym_t const* const syms = xcb_get_keyboard_mapping_keysyms(r);
        int const per = r->keysyms_per_keycode;
        for (int k = 0; k < count; ++k) {
            auto const code = static_cast<xcb_keycode_t>(first + k);
            for (int i = 0; i < per; ++i) {
                // The reply is a flat table with `per` keysyms for each keycode: with 7 per
                // keycode, k = 2 reads entries 14 to 20. A keysym found in several columns adds
                // its keycode again, which the lookup in key() tolerates.
                xcb_keysym_t const s = syms[k * per + i];
                if (s == xk_return || s == xk_kp_enter)
                    m_return.push_back(code);
                else if (s == xk_escape)
                    m_escape.push_back(code);
            }
        }
        // `syms` points into the reply, so it is freed only after the scan.
        std::free(r);
    }
    // Mapped last, because a window manager reads the type and transient properties when the
    // window is mapped.
    xcb_map_window(m_c, m_window);
}

DialogWindow::~DialogWindow() {
    // Zero after forget(): destroying an id that is gone would bring back a BadWindow error.
    if (m_window == 0)
        return;
    xcb_destroy_window(m_c, m_window);
    // Sends the destroy now; left in the output buffer, it would keep the dialog on screen until
    // some later flush.
    xcb_flush(m_c);
}

// Looks only at the keycode, so Shift or other modifiers make no difference.
forms::Key DialogWindow::key(xcb_keycode_t code) const {
    if (std::find(m_return.begin(), m_return.end(), code) != m_return.end())
        return forms::Key::Return;
    if (std::find(m_escape.begin(), m_escape.end(), code) != m_escape.end())
        return forms::Key::Escape;
    return forms::Key::Other;
}

}  // namespace forms::x11
