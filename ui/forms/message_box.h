// The error message box of ours: its text and an OK button, laid out by our code and drawn
// with TCanvas into a bitmap, and the rules that dismiss it. Knows no window system: a
// backend opens a window for it and hands it events; the tests render it headless.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/embedded_fonts.h"
#include "ui/gfx/rect.h"

namespace forms {

// Where everything of the box goes, in device pixels. `scale` is the screen's, device pixels
// per design pixel (1 on a 96 DPI screen, 3/2, 2...): it picks the font, the embedded one
// and whole factor nearest the design's 13 pixels times the scale, and every length of the
// design goes through forms::scaled. A scale that is not valid() counts as 1. `room` is the
// most the box's client area may take (the screen's work area less the box's frame): lines
// are wrapped and cut shorter where the design's would not fit it.
struct MessageLayout {
    int width = 0;  // the box's client area
    int height = 0;
    gfx::ZoomedFont font;
    // The text as shown: split at line breaks ("\n", "\r\n"), tabs as spaces to the next
    // multiple of 8 columns, wrapped at spaces (or anywhere in a word longer than a line)
    // to at most `columns` code points a line, and after `max_lines` lines (20 where
    // `room` allows) cut off with a last line of "…". Empty text is one empty line.
    std::vector<std::string> lines;
    int columns = 0;
    int max_lines = 0;
    int text_left = 0;  // the first line's top-left pixel; lines follow font.height() apart
    int text_top = 0;
    TRect button;
    int border = 0;  // the button's frame, this many pixels thick

    static constexpr int most_lines = 20;
};

MessageLayout lay_out_message(std::string_view text, Scale scale, std::optional<Size> room = std::nullopt);

// Paints the whole box on `canvas` (a bitmap of the layout's size): the face colour, the
// text, the button with "OK", sunk in when `pressed`.
void paint_message(TCanvas& canvas, const MessageLayout& layout, bool pressed);

// The box as it first shows, headless: the pixels a backend shows in the box's window.
TBitmap render_message(std::string_view text, Scale scale, std::optional<Size> room = std::nullopt);

// One box on screen: its bitmap and how input dismisses it. Return (or keypad Enter),
// Escape, a left click on the button (pressed and released on it) and the window's close
// dismiss it. A left press on the button shows it pressed until the release. As the Host of
// the backend's dialog window, it ends the window's loop once dismissed.
class MessageBox final : public Host {
public:
    MessageBox(std::string_view text, Scale scale, std::optional<Size> room = std::nullopt);

    [[nodiscard]] const MessageLayout& layout() const { return m_layout; }
    [[nodiscard]] const TBitmap& bitmap() const { return m_bitmap; }
    [[nodiscard]] bool dismissed() const { return m_dismissed; }

    void mouse_down(int x, int y, bool left);
    void mouse_up(int x, int y, bool left);
    void key(Key key);
    void close() { m_dismissed = true; }

    // The window's events: a Resized gives the size its scene() has.
    bool handle(const Event& event) override;
    // Whether the picture changed since last asked (at first: yes); clears the request.
    bool take_paint() override;
    // The box's client area: its bitmap at the top left, the face beyond it.
    [[nodiscard]] Scene scene() const override;
    // A box that could not be painted has nobody to tell but stderr, which has the text.
    void presented(const Outcome& /*outcome*/) override {}

    // The window to open for it.
    [[nodiscard]] WindowDesign design(std::string_view title) const;

private:
    void set_pressed(bool pressed);

    MessageLayout m_layout;
    TBitmap m_bitmap;
    TCanvas m_canvas{m_bitmap};
    bool m_pressed = false;
    bool m_dismissed = false;
    bool m_dirty = true;
    int m_client_width;
    int m_client_height;
};

// Shows `text` in a box of ours titled `title`, at the screen's `scale` and within `room`, in
// a dialog window of `backend`'s until it is dismissed; false when the backend cannot open one.
bool show_message_box(Backend& backend, std::string_view title, std::string_view text, Scale scale,
                      std::optional<Size> room = std::nullopt);

}  // namespace forms
