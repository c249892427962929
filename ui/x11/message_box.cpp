// The message box: its window, layout and drawing, and its modal loop.
#include "ui/x11/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/gfx/rect.h"

namespace x11 {

namespace {

// Sizes are in pixels. lay_out places the button with button_width and button_height, and
// on_button and draw use the same two, so the clickable area and the drawn frame stay together
// when they change.
constexpr int margin = 16;
constexpr int button_width = 80;
constexpr int button_height = 26;
constexpr int min_width = 240;

// Splits without copying: each view points into `text`, so the caller's string has to outlive the
// result. There is at least one line: an empty text gives one empty line, and "a\n" gives "a" and
// an empty one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        auto const nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// The keycodes that carry the keys which dismiss the box.
std::vector<xcb_keycode_t> dismiss_keys(xcb_connection_t* c) {
    xcb_setup_t const* const setup = xcb_get_setup(c);
    auto const first = setup->min_keycode;
    // The count includes both ends: keycodes 8 to 255 make 248, which fits the byte the request
    // takes.
    auto const count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    std::vector<xcb_keycode_t> keys;
    xcb_get_keyboard_mapping_reply_t* const r =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    // With no reply the list stays empty, and the box can then be dismissed only by its button,
    // the window manager's close or a stop.
    if (r == nullptr)
        return keys;
    xcb_keysym_t const* const syms = xcb_get_keyboard_mapping_keysyms(r);
    int const per = r->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < per; ++i) {
            // The reply is a flat table with `per` keysyms for each keycode in turn, so keycode
            // first + k starts at k * per.
            xcb_keysym_t const s = syms[k * per + i];
            if (s == 0xFF0D || s == 0xFF8D || s == 0xFF1B) {  // Return, keypad Enter, Escape
                keys.push_back(static_cast<xcb_keycode_t>(first + k));
                // One match is enough: the keycode is listed once even if several of its columns
                // hold such a keysym.
                break;
            }
        }
    }
    // `syms` points into the reply, so the reply is freed only after the scan.
    std::free(r);
    return keys;
}

struct Geometry {
    int x, y;
};

// Where the main window's top-left corner is on the screen.
Geometry main_origin(xcb_connection_t* c, xcb_window_t main, xcb_window_t root) {
    xcb_translate_coordinates_reply_t* const r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, main, root, 0, 0), nullptr);
    // If the translation fails the corner counts as (0, 0), and lay_out still gets a usable
    // position.
    Geometry g{0, 0};
    if (r != nullptr)
        g = {r->dst_x, r->dst_y};
    std::free(r);
    return g;
}

// `y` is the baseline, not the top of the text. The pieces join up only in a font whose characters
// are all `char_width` wide: 600 characters at width 6 go out as 255, 255 and 90, starting at x, x
// + 1530 and x + 3060.
void draw_text(xcb_connection_t* c, xcb_window_t w, xcb_gcontext_t gc, int x, int y, int char_width,
               std::string_view s) {
    // ImageText8 takes at most 255 characters at a time.
    while (!s.empty()) {
        auto const n = std::min<std::size_t>(s.size(), 255);
        xcb_image_text_8(c, static_cast<std::uint8_t>(n), w, gc, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y), s.data());
        s.remove_prefix(n);
        x += static_cast<int>(n) * char_width;
    }
}

struct Font {
    xcb_font_t id = 0;
    int ascent = 0;
    int line_height = 0;
    int char_width = 1;
};

// The server's "fixed" font and its metrics; none when the server has no such font.
std::optional<Font> open_fixed_font(xcb_connection_t* c) {
    Font f;
    f.id = xcb_generate_id(c);
    static constexpr char name[] = "fixed";
    xcb_void_cookie_t const opened = xcb_open_font_checked(c, f.id, sizeof name - 1, name);
    // Sent before the open is checked, so that the two requests need not wait for a round trip
    // each.
    xcb_query_font_cookie_t const queried = xcb_query_font(c, f.id);
    if (xcb_generic_error_t* const e = xcb_request_check(c, opened)) {
        std::free(e);
        // The query failed along with the open, but its reply is still collected so that libxcb
        // keeps nothing waiting for it.
        std::free(xcb_query_font_reply(c, queried, nullptr));
        return std::nullopt;
    }
    xcb_query_font_reply_t* const metrics = xcb_query_font_reply(c, queried, nullptr);
    if (metrics == nullptr) {
        xcb_close_font(c, f.id);
        return std::nullopt;
    }
    f.ascent = metrics->font_ascent;
    f.line_height = metrics->font_ascent + metrics->font_descent;
    // At least 1, so that the width computed from it and the step between pieces of text never
    // vanish.
    f.char_width = std::max<int>(metrics->max_bounds.character_width, 1);
    std::free(metrics);
    return f;
}

// The box's size and place, and its button's place inside it.
struct Layout {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int button_x = 0;
    int button_y = 0;

    [[nodiscard]] bool on_button(int x, int y) const {
        return TRect{button_x, button_y, button_x + button_width, button_y + button_height}.contains(x, y);
    }
};

// The text's lines, then the button centred below them; the whole centred on the main
// window, or on the screen where the main window's centre is off it.
Layout lay_out(const BoxOwner& owner, const Font& font, const std::vector<std::string_view>& lines) {
    xcb_connection_t* const c = owner.connection.get();
    xcb_screen_t const& screen = owner.connection.screen();
    int const sw = screen.width_in_pixels;
    int const sh = screen.height_in_pixels;
    std::size_t longest = 0;
    for (auto l : lines)
        longest = std::max(longest, l.size());
    Layout l;
    // The upper limit is never below min_width, since std::clamp needs its bounds in order; on a
    // screen narrower than that the box is simply min_width wide.
    l.width = std::clamp(static_cast<int>(longest) * font.char_width + 2 * margin, min_width, std::max(sw, min_width));
    l.height = margin + static_cast<int>(lines.size()) * font.line_height + margin + button_height + margin;
    l.button_x = (l.width - button_width) / 2;
    l.button_y = l.height - margin - button_height;
    Geometry const o = main_origin(c, owner.main, screen.root);
    int cx = o.x + owner.main_width / 2;
    int cy = o.y + owner.main_height / 2;
    // Only the centre counts: a main window 800 wide at x = -500 has its centre at -100, so the
    // box goes to the middle of the screen.
    bool const off_screen = cx < 0 || cy < 0 || cx >= sw || cy >= sh;
    if (off_screen) {
        cx = sw / 2;
        cy = sh / 2;
    }
    // On a screen 1280 wide, a box 240 wide centred at 1250 would start at 1130 and is moved back
    // to 1040. A box larger than the screen starts at 0, so its top-left part is the one that
    // shows.
    l.left = std::clamp(cx - l.width / 2, 0, std::max(0, sw - l.width));
    l.top = std::clamp(cy - l.height / 2, 0, std::max(0, sh - l.height));
    return l;
}

class Box {
public:
    Box(BoxOwner& owner, const Font& font, std::string_view title, std::string_view text)
        : m_owner(owner),
          m_c(owner.connection.get()),
          m_font(font),
          m_lines(lines_of(text)),
          m_layout(lay_out(owner, font, m_lines)),
          m_keys(dismiss_keys(m_c)) {
        xcb_screen_t const& screen = owner.connection.screen();
        m_window = xcb_generate_id(m_c);
        // The server reads the values in the order of their mask bits: background, border, event
        // mask. The background is the face colour, so the server clears exposed parts to it before
        // draw runs.
        std::uint32_t const values[] = {owner.face, 0,
                                        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                            XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        Layout const& l = m_layout;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen.root, static_cast<std::int16_t>(l.left),
                          static_cast<std::int16_t>(l.top), static_cast<std::uint16_t>(l.width),
                          static_cast<std::uint16_t>(l.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
        // The properties are all set before the window is mapped, because a window manager reads
        // them when it handles the mapping.
        set_predefined_properties(m_c, m_window, title, l.left, l.top, l.width, l.height, true);
        set_interned_properties(m_c, m_window, owner.atoms, title);
        set_cardinals(m_c, m_window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner.main, 1);
        set_cardinals(m_c, m_window, owner.atoms.net_wm_window_type, XCB_ATOM_ATOM,
                      &owner.atoms.net_wm_window_type_dialog, 1);
        m_gc = xcb_generate_id(m_c);
        // Again in mask order. The background matches the window's face because ImageText8 fills
        // the cell behind each character with it.
        std::uint32_t const gc_values[] = {owner.text, owner.face, font.id, 0};
        xcb_create_gc(m_c, m_gc, m_window,
                      XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT | XCB_GC_GRAPHICS_EXPOSURES, gc_values);
        xcb_map_window(m_c, m_window);
    }

    ~Box() {
        xcb_destroy_window(m_c, m_window);
        xcb_free_gc(m_c, m_gc);
    }
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    // Handles one event; true when it dismissed the box. What belongs to the loop goes
    // to `later`.
    bool handle(EventPtr e, std::deque<EventPtr>& later) {
        // The top bit marks an event sent by another client, as a window manager's messages are;
        // without the mask a client message, 33, would arrive as 161 and miss its case. Type 0 is
        // an error, not an event.
        std::uint8_t const type = e->response_type & 0x7F;
        if (type == 0)
            m_owner.connection.refused(reinterpret_cast<const xcb_generic_error_t&>(*e));
        // Pings come before the switch because they are client messages too: one for the main
        // window would otherwise wait in `later` until the box closed.
        if (m_owner.answer_ping(*e))
            return false;
        switch (type) {
        case XCB_EXPOSE: expose(reinterpret_cast<const xcb_expose_event_t&>(*e)); return false;
        case XCB_KEY_PRESS: {
            auto const& k = reinterpret_cast<const xcb_key_press_event_t&>(*e);
            // Keys pressed in the main window end here as well, neither dismissing the box nor
            // reaching `later`.
            return k.event == m_window && std::find(m_keys.begin(), m_keys.end(), k.detail) != m_keys.end();
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: return button(reinterpret_cast<const xcb_button_press_event_t&>(*e), type);
        case XCB_CLIENT_MESSAGE: {
            auto const& m = reinterpret_cast<const xcb_client_message_event_t&>(*e);
            if (m.window != m_window) {
                later.push_back(std::move(e));
                return false;
            }
            return m.type == m_owner.atoms.wm_protocols && m.data.data32[0] == m_owner.atoms.wm_delete_window;
        }
        // These four events carry `window` at the same offset, so one cast serves them all.
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
            // The box's own structure events concern nobody else.
            if (reinterpret_cast<const xcb_map_notify_event_t&>(*e).window != m_window)
                later.push_back(std::move(e));
            return false;
        default: later.push_back(std::move(e)); return false;
        }
    }

private:
    void expose(const xcb_expose_event_t& ex) {
        // A count above 0 means more exposures follow; the box redraws whole, so it waits for the
        // last. The main window is repaired rectangle by rectangle, each event naming only its own
        // part.
        if (ex.window == m_window && ex.count == 0)
            draw();
        else if (ex.window == m_owner.main)
            m_owner.repaint_main({ex.x, ex.y, ex.x + ex.width, ex.y + ex.height});
    }

    // Clicks on the main window are dropped: the box is modal.
    bool button(const xcb_button_press_event_t& b, std::uint8_t type) {
        if (b.event != m_window || b.detail != 1)
            return false;
        bool const on = m_layout.on_button(b.event_x, b.event_y);
        if (type == XCB_BUTTON_PRESS) {
            m_pressed = on;
            return false;
        }
        return m_pressed && on;
    }

    void draw() {
        Layout const& l = m_layout;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            draw_text(m_c, m_window, m_gc, margin, margin + m_font.ascent + static_cast<int>(i) * m_font.line_height,
                      m_font.char_width, m_lines[i]);
        // PolyRectangle's outline covers one pixel more than its width and height, hence the - 1
        // to stay within the button's 80 by 26.
        xcb_rectangle_t const frame{static_cast<std::int16_t>(l.button_x), static_cast<std::int16_t>(l.button_y),
                                    button_width - 1, button_height - 1};
        xcb_poly_rectangle(m_c, m_window, m_gc, 1, &frame);
        // Centres the two characters: for a button at (80, 58) in a font 6 wide, 13 high and with
        // ascent 11, the text starts at x = 80 + 34 = 114 on baseline 58 + 6 + 11 = 75.
        draw_text(m_c, m_window, m_gc, l.button_x + (button_width - 2 * m_font.char_width) / 2,
                  l.button_y + (button_height - m_font.line_height) / 2 + m_font.ascent, m_font.char_width, "OK");
    }

    BoxOwner& m_owner;
    xcb_connection_t* m_c;
    Font m_font;
    // Views into the text given to the constructor. Declared before m_layout, which is computed
    // from them, as members are initialised in declaration order.
    std::vector<std::string_view> m_lines;
    Layout m_layout;
    std::vector<xcb_keycode_t> m_keys;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    bool m_pressed = false;
};

}  // namespace

bool show_box(BoxOwner& owner, std::string_view title, std::string_view text) {
    xcb_connection_t* const c = owner.connection.get();
    std::optional<Font> const font = open_fixed_font(c);
    if (!font)
        return false;
    // Held for the loop: what the main window receives meanwhile, apart from input.
    std::deque<EventPtr> later;
    {
        // The inner scope destroys the window and graphics context before the font they use is
        // closed and the held events are handed back.
        Box box(owner, *font, title, text);
        // A stop ends the box with the program.
        for (EventPtr e = owner.connection.next(true); e != nullptr && !box.handle(std::move(e), later);
             e = owner.connection.next(true)) {
        }
    }
    xcb_close_font(c, font->id);
    owner.connection.hold_first(std::move(later));
    return true;
}

}  // namespace x11
