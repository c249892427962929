// TForm: a top-level window's contents: caption, geometry, colour, its controls, and
// how clicks reach them. The window itself belongs to the backend.
#pragma once

#include <string>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/control.h"
#include "ui/forms/sizing.h"
#include "ui/gfx/color.h"

struct TFont {
    int Charset = 1;  // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    std::string Name = "MS Sans Serif";
    std::vector<std::string> Style;
};

class TForm : public TComponent {
public:
    // The frame of a sizeable window in the form's design: outer size minus client size.
    static constexpr int frame_width = 8;
    static constexpr int frame_height = 27;

    int Left = 0;  // where the window is placed on the screen
    int Top = 0;
    std::string Caption;
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;

    // Outer size as designed, and the client area it gives.
    [[nodiscard]] int Width() const { return m_client_width + frame_width; }
    [[nodiscard]] int Height() const { return m_client_height + frame_height; }
    [[nodiscard]] int ClientWidth() const { return m_client_width; }
    [[nodiscard]] int ClientHeight() const { return m_client_height; }
    // Takes the client size the window now has, in device pixels at scale(), and lays the
    // controls out again. A side below 0 is 0; one so large that the outer size would not be an
    // int is as large as it can be.
    void SetClientSize(int width, int height);

    // Device pixels per design pixel in the window now: 1 until the application opens it.
    [[nodiscard]] forms::Scale scale() const { return m_scale; }
    // The client size as it was last given, with the scale in force then: by the design (in
    // design pixels, at 1) until the window system gives another in SetClientSize.
    [[nodiscard]] forms::ScaledSize client_extent() const { return m_extent; }
    // The window is now at `to`: the client area keeps its size in design pixels (its extent
    // at `to`), the controls are laid out again and each makes its pixels anew at `to`
    // (TControl::rescale). Throws what a control's rescale throws; the form is at `to` then.
    void rescale(forms::Scale to);

    // Adds a control on this form, in front of those added before.
    void insert(TControl* control);

    // A left press at (x, y) in client coordinates picks the frontmost control there; the
    // release clicks it when it falls inside the same control. Exceptions from the click
    // handler pass through.
    void mouse_down(int x, int y);
    void mouse_up(int x, int y);

    // What the client area shows: the form's colour, under the frontmost control's
    // picture where it reaches.
    [[nodiscard]] forms::Scene scene() const;

    // Where its controls' bitmaps get their pixels; the heap until the application sets
    // its backend's.
    [[nodiscard]] gfx::PixelAllocator& allocator() const { return *m_allocator; }
    void set_allocator(gfx::PixelAllocator& allocator) { m_allocator = &allocator; }

    // Something changed on screen; the application paints the window again.
    void Invalidate() { m_dirty = true; }
    // Whether a paint is due; clears the request.
    bool take_invalidation();

    void set_property(std::string_view name, const forms::Value& value) override;

private:
    void set_client(forms::Size size);
    void realign();

    int m_client_width = 0;
    int m_client_height = 0;
    forms::Scale m_scale;
    forms::ScaledSize m_extent;
    std::vector<TControl*> m_controls;
    TControl* m_pressed = nullptr;
    bool m_dirty = true;
    gfx::PixelAllocator* m_allocator = &gfx::heap_allocator();
};
