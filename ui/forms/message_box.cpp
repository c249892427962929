// The message box's layout, drawing and dismiss rules.
#include "ui/forms/message_box.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace forms {

namespace {

// The design, in design pixels.
constexpr int font_height = 13;
constexpr int margin = 16;
constexpr int button_width = 80;
constexpr int button_height = 26;
constexpr int min_width = 240;
constexpr int max_text_width = 576;  // 96 columns of the 6-pixel font
constexpr int tab_columns = 8;
constexpr char ellipsis[] = "\u2026";
constexpr TColor pressed_face = static_cast<TColor>(0xC8C8C8);

// `line` with its tabs expanded, as a list of code points, each its bytes in `line`.
std::vector<std::string> cells_of(std::string_view line) {
    // Each element takes one column, so the vector's size is the current column. A tab adds at
    // least one space: after "ab" it adds 6, reaching column 8, and at column 8 it adds 8 more.
    std::vector<std::string> cells;
    while (!line.empty()) {
        std::string_view rest = line;
        char32_t const c = gfx::next_code_point(rest);
        // next_code_point shortens rest, and the difference in length gives the bytes it consumed.
        std::string_view const bytes = line.substr(0, line.size() - rest.size());
        line = rest;
        if (c == U'\t') {
            do
                cells.emplace_back(" ");
            while (cells.size() % tab_columns != 0);
        } else {
            cells.emplace_back(bytes);
        }
    }
    return cells;
}

std::string joined(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last) {
    std::string s;
    for (; first != last; ++first)
        s += *first;
    return s;
}

// One paragraph wrapped to `columns`: at the last space that fits, else inside the word.
// The space a line breaks at is dropped.
void wrap(std::string_view paragraph, int columns, std::vector<std::string>& lines) {
    // With 10 columns, "hello world foo" has 15 cells: the search goes back from cell 10 to the
    // space at cell 5, giving "hello", and the 9 cells after that space form the last line, "world
    // foo".
    std::vector<std::string> const cells = cells_of(paragraph);
    auto const n = static_cast<std::ptrdiff_t>(columns);
    auto at = cells.begin();
    while (cells.end() - at > n) {
        auto end = at + n;
        // Starts one cell past the line, so a word that ends exactly at the last column stays
        // whole. The loop condition guarantees that this cell exists.
        auto space = end;
        while (space != at && *space != " ")
            --space;
        // Without a space after the first cell, the line is cut at full length. As columns is at
        // least 1, each round moves forward.
        if (space != at)
            end = space;
        lines.push_back(joined(at, end));
        at = end;
        if (*at == " ")
            ++at;
    }
    // Runs for an empty paragraph too, which is how a blank line in the text keeps its place.
    lines.push_back(joined(at, cells.end()));
}

}  // namespace

MessageLayout lay_out_message(std::string_view text, Scale scale, std::optional<Size> room) {
    if (!scale.valid())
        scale = Scale{};
    MessageLayout l;
    // The height is passed as a fraction, so at 3/2 the font is chosen for 39/2 pixels without
    // rounding first.
    l.font = gfx::nearest_embedded_font(font_height * scale.numerator, scale.denominator);
    int const m = scaled(margin, scale);
    int const bw = scaled(button_width, scale);
    int const bh = scaled(button_height, scale);
    int const cw = l.font.width();
    int const lh = l.font.height();
    // The design's line length and count, fewer where the room is smaller; never none.
    int text_width = scaled(max_text_width, scale);
    l.max_lines = MessageLayout::most_lines;
    if (room) {
        text_width = std::min(text_width, room->width - 2 * m);
        // The height less three margins and the button is left for text. At scale 1 with 13-pixel
        // lines, a room 300 high leaves 226 pixels, so 17 lines.
        l.max_lines = std::clamp((room->height - 3 * m - bh) / lh, 1, MessageLayout::most_lines);
    }
    // A very narrow room can make text_width zero or negative; one column is the floor, which wrap
    // needs in order to advance.
    l.columns = std::max(1, text_width / cw);
    for (;;) {
        auto const nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        wrap(line, l.columns, l.lines);
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    if (l.lines.size() > static_cast<std::size_t>(l.max_lines)) {
        l.lines.resize(static_cast<std::size_t>(l.max_lines));
        // The mark replaces the last line kept: 25 lines with a limit of 20 become 19 lines of
        // text and the mark. max_lines is at least 1, so back() exists.
        l.lines.back() = ellipsis;
    }

    int longest = 0;
    for (auto const& line : l.lines)
        longest = std::max(longest, gfx::code_points(line));
    int least = scaled(min_width, scale);
    // The minimum width gives way to a small room, but not below the button and its margins: at
    // scale 1, a room of 200 gives 200, and one of 50 gives 112.
    if (room)
        least = std::max(std::min(least, room->width), bw + 2 * m);
    l.width = std::max(longest * cw + 2 * m, least);
    // Margins go above the text, between text and button, and below the button. One 13-pixel line
    // at scale 1 makes 16 + 13 + 16 + 26 + 16 = 87.
    l.height = m + static_cast<int>(l.lines.size()) * lh + m + bh + m;
    l.text_left = m;
    l.text_top = m;
    int const bx = (l.width - bw) / 2;
    int const by = l.height - m - bh;
    l.button = {bx, by, bx + bw, by + bh};
    l.border = scaled(1, scale);
    return l;
}

// Repaints everything from the background up, so set_pressed can call it again on the same bitmap
// without traces of the former state.
void paint_message(TCanvas& canvas, const MessageLayout& l, bool pressed) {
    canvas.Brush->Color = clBtnFace;
    canvas.FillRect({0, 0, l.width, l.height});
    canvas.Font->Face = l.font.face;
    canvas.Font->Zoom = l.font.zoom;
    canvas.Font->Color = clWindowText;
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        canvas.TextOut(l.text_left, l.text_top + static_cast<int>(i) * l.font.height(), l.lines[i]);

    // The button: a frame, its face inside, and the label centred; pressed, the face darkens
    // and the label moves by the frame's width, down and to the right.
    TRect const b = l.button;
    int const t = l.border;
    canvas.Brush->Color = clWindowText;
    // Filled whole in the text colour; the smaller fill that follows leaves a rim of t pixels as
    // the frame.
    canvas.FillRect(b);
    canvas.Brush->Color = pressed ? pressed_face : clBtnFace;
    canvas.FillRect({b.Left + t, b.Top + t, b.Right - t, b.Bottom - t});
    constexpr std::string_view label = "OK";
    int const shift = pressed ? t : 0;
    canvas.TextOut(b.Left + (b.Right - b.Left - canvas.TextWidth(label)) / 2 + shift,
                   b.Top + (b.Bottom - b.Top - canvas.TextHeight()) / 2 + shift, label);
}

TBitmap render_message(std::string_view text, Scale scale, std::optional<Size> room) {
    MessageLayout const l = lay_out_message(text, scale, room);
    TBitmap bitmap(l.width, l.height);
    TCanvas canvas(bitmap);
    paint_message(canvas, l, false);
    return bitmap;
}

// Members are initialised in the order the class declares them: the bitmap needs the layout's
// size, and the canvas needs the bitmap. Moving their declarations would break this.
MessageBox::MessageBox(std::string_view text, Scale scale, std::optional<Size> room)
    : m_layout(lay_out_message(text, scale, room)),
      m_bitmap(m_layout.width, m_layout.height),
      m_client_width(m_layout.width),
      m_client_height(m_layout.height) {
    paint_message(m_canvas, m_layout, false);
}

void MessageBox::set_pressed(bool pressed) {
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    paint_message(m_canvas, m_layout, pressed);
    m_dirty = true;
}

void MessageBox::mouse_down(int x, int y, bool left) {
    if (left && m_layout.button.contains(x, y))
        set_pressed(true);
}

void MessageBox::mouse_up(int x, int y, bool left) {
    // A press that began outside the button never set m_pressed, so releasing over the button does
    // not dismiss the box.
    if (!left || !m_pressed)
        return;
    // The button is restored wherever the release falls; only a release on it dismisses.
    set_pressed(false);
    if (m_layout.button.contains(x, y))
        m_dismissed = true;
}

void MessageBox::key(Key key) {
    if (key == Key::Return || key == Key::Escape)
        m_dismissed = true;
}

bool MessageBox::take_paint() {
    return std::exchange(m_dirty, false);
}

bool MessageBox::handle(const Event& event) {
    std::visit(overloaded{
                   [&](const Resized& e) {
                       // Only the size scene() reports changes; the layout and the bitmap stay as
                       // built.
                       m_client_width = e.width;
                       m_client_height = e.height;
                       m_dirty = true;
                   },
                   [&](const MouseDown& e) { mouse_down(e.x, e.y, e.button == Button::Left); },
                   [&](const MouseUp& e) { mouse_up(e.x, e.y, e.button == Button::Left); },
                   [&](const Close&) { close(); },
                   [&](const KeyDown& e) { key(e.key); },
                   // Laid out once, at the scale it opened at: it is gone at the next key.
                   [](const Rescaled&) {},
               },
               event);
    // Dismissal only sets a flag; this result is what tells the backend's loop to stop.
    return !m_dismissed;
}

Scene MessageBox::scene() const {
    Scene s;
    s.width = m_client_width;
    s.height = m_client_height;
    s.face = gfx::to_pixel(clBtnFace);
    s.picture = m_bitmap.view();
    // A window smaller than the box clips the picture; in a larger one, the face colour fills the
    // rest.
    s.shown = TRect{0, 0, m_layout.width, m_layout.height}.intersect({0, 0, s.width, s.height});
    return s;
}

WindowDesign MessageBox::design(std::string_view title) const {
    WindowDesign d;
    d.caption = title;
    // Outer and client size are set equal, with no allowance for a frame.
    d.width = d.client_width = m_layout.width;
    d.height = d.client_height = m_layout.height;
    d.face = gfx::to_pixel(clBtnFace);
    return d;
}

bool show_message_box(Backend& backend, std::string_view title, std::string_view text, Scale scale,
                      std::optional<Size> room) {
    // The box is local and is passed as the dialog's host, so it lives exactly as long as this
    // call.
    MessageBox box(text, scale, room);
    return backend.run_dialog(box.design(title), box);
}

}  // namespace forms
