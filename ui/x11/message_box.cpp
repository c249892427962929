// The message box: its window, layout and drawing, and its modal loop.
#include "ui/x11/message_box.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace x11 {

namespace {

constexpr int margin = 16;
constexpr int button_width = 80;
constexpr int button_height = 26;
constexpr int min_width = 240;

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
    auto const count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    std::vector<xcb_keycode_t> keys;
    xcb_get_keyboard_mapping_reply_t* const r =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (r == nullptr)
        return keys;
    xcb_keysym_t const* const syms = xcb_get_keyboard_mapping_keysyms(r);
    int const per = r->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < per; ++i) {
            xcb_keysym_t const s = syms[k * per + i];
            if (s == 0xFF0D || s == 0xFF8D || s == 0xFF1B) {  // Return, keypad Enter, Escape
                keys.push_back(static_cast<xcb_keycode_t>(first + k));
                break;
            }
        }
    }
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
    Geometry g{0, 0};
    if (r != nullptr)
        g = {r->dst_x, r->dst_y};
    std::free(r);
    return g;
}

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

}  // namespace

bool show_box(BoxOwner& owner, std::string_view title, std::string_view text) {
    Connection& x = owner.connection;
    xcb_connection_t* const c = x.get();
    xcb_screen_t const& screen = x.screen();

    xcb_font_t const font = xcb_generate_id(c);
    static constexpr char font_name[] = "fixed";
    xcb_void_cookie_t const opened = xcb_open_font_checked(c, font, sizeof font_name - 1, font_name);
    xcb_query_font_cookie_t const queried = xcb_query_font(c, font);
    if (xcb_generic_error_t* const e = xcb_request_check(c, opened)) {
        std::free(e);
        std::free(xcb_query_font_reply(c, queried, nullptr));
        return false;
    }
    xcb_query_font_reply_t* const metrics = xcb_query_font_reply(c, queried, nullptr);
    if (metrics == nullptr) {
        xcb_close_font(c, font);
        return false;
    }
    int const ascent = metrics->font_ascent;
    int const line_height = metrics->font_ascent + metrics->font_descent;
    int const char_width = std::max<int>(metrics->max_bounds.character_width, 1);
    std::free(metrics);
    std::vector<xcb_keycode_t> const keys = dismiss_keys(c);

    // Layout: the text's lines, then the button centred below them.
    auto const lines = lines_of(text);
    std::size_t longest = 0;
    for (auto l : lines)
        longest = std::max(longest, l.size());
    int const width = std::clamp(static_cast<int>(longest) * char_width + 2 * margin, min_width,
                                 std::max<int>(screen.width_in_pixels, min_width));
    int const height = margin + static_cast<int>(lines.size()) * line_height + margin + button_height + margin;
    int const bx = (width - button_width) / 2;
    int const by = height - margin - button_height;

    // Centred on the main window, or on the screen where the main window's centre is off it.
    Geometry const o = main_origin(c, owner.main, screen.root);
    int cx = o.x + owner.main_width / 2;
    int cy = o.y + owner.main_height / 2;
    if (cx < 0 || cy < 0 || cx >= screen.width_in_pixels || cy >= screen.height_in_pixels) {
        cx = screen.width_in_pixels / 2;
        cy = screen.height_in_pixels / 2;
    }
    int const left = std::clamp(cx - width / 2, 0, std::max(0, screen.width_in_pixels - width));
    int const top = std::clamp(cy - height / 2, 0, std::max(0, screen.height_in_pixels - height));

    xcb_window_t const box = xcb_generate_id(c);
    std::uint32_t const values[] = {owner.face, 0,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, box, screen.root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
    set_predefined_properties(c, box, title, left, top, width, height, true);
    set_interned_properties(c, box, owner.atoms, title);
    set_cardinals(c, box, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner.main, 1);
    set_cardinals(c, box, owner.atoms.net_wm_window_type, XCB_ATOM_ATOM, &owner.atoms.net_wm_window_type_dialog, 1);
    xcb_gcontext_t const gc = xcb_generate_id(c);
    std::uint32_t const gc_values[] = {owner.text, owner.face, font, 0};
    xcb_create_gc(c, gc, box, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT | XCB_GC_GRAPHICS_EXPOSURES,
                  gc_values);
    xcb_map_window(c, box);

    auto const draw = [&] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            draw_text(c, box, gc, margin, margin + ascent + static_cast<int>(i) * line_height, char_width, lines[i]);
        xcb_rectangle_t const frame{static_cast<std::int16_t>(bx), static_cast<std::int16_t>(by), button_width - 1,
                                    button_height - 1};
        xcb_poly_rectangle(c, box, gc, 1, &frame);
        draw_text(c, box, gc, bx + (button_width - 2 * char_width) / 2, by + (button_height - line_height) / 2 + ascent,
                  char_width, "OK");
    };
    auto const on_button = [&](int px, int py) {
        return px >= bx && px < bx + button_width && py >= by && py < by + button_height;
    };

    // Held for the loop: what the main window receives meanwhile, apart from input.
    std::deque<EventPtr> later;
    bool pressed = false;
    bool done = false;
    while (!done) {
        EventPtr e = x.next(true);
        std::uint8_t const type = e->response_type & 0x7F;
        if (type == 0)
            x.refused(reinterpret_cast<const xcb_generic_error_t&>(*e));
        if (owner.answer_ping(*e))
            continue;
        switch (type) {
        case XCB_EXPOSE: {
            auto const& ex = reinterpret_cast<const xcb_expose_event_t&>(*e);
            if (ex.window == box && ex.count == 0)
                draw();
            else if (ex.window == owner.main)
                owner.repaint_main({ex.x, ex.y, ex.x + ex.width, ex.y + ex.height});
            else
                later.push_back(std::move(e));
            break;
        }
        case XCB_KEY_PRESS: {
            auto const& k = reinterpret_cast<const xcb_key_press_event_t&>(*e);
            if (k.event == box && std::find(keys.begin(), keys.end(), k.detail) != keys.end())
                done = true;
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto const& b = reinterpret_cast<const xcb_button_press_event_t&>(*e);
            // Clicks on the main window are dropped: the box is modal.
            if (b.event != box || b.detail != 1)
                break;
            if (type == XCB_BUTTON_PRESS)
                pressed = on_button(b.event_x, b.event_y);
            else if (pressed && on_button(b.event_x, b.event_y))
                done = true;
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            auto const& m = reinterpret_cast<const xcb_client_message_event_t&>(*e);
            if (m.window == box) {
                done = m.type == owner.atoms.wm_protocols && m.data.data32[0] == owner.atoms.wm_delete_window;
                break;
            }
            later.push_back(std::move(e));
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY: {
            // The box's own structure events concern nobody else.
            auto const& s = reinterpret_cast<const xcb_map_notify_event_t&>(*e);
            if (s.window != box)
                later.push_back(std::move(e));
            break;
        }
        default: later.push_back(std::move(e)); break;
        }
    }
    xcb_destroy_window(c, box);
    xcb_free_gc(c, gc);
    xcb_close_font(c, font);
    x.hold_first(std::move(later));
    return true;
}

}  // namespace x11
