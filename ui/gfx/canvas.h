// TCanvas with its TBrush and TPen: the drawing rules of the class library we stand
// in for, pixel for pixel, on a TBitmap. Standard library only: no window system here.
#pragma once

#include <functional>
#include <string_view>

#include "ui/gfx/bitmap.h"
#include "ui/gfx/color.h"
#include "ui/gfx/font.h"
#include "ui/gfx/rect.h"

// Fills: always solid; only its colour changes.
struct TBrush {
    TColor Color = clWhite;
};

// Lines and outlines: always 1 pixel wide, solid, drawn by plain copy.
struct TPen {
    TColor Color = clBlack;
};

// Text: a bitmap font, in one colour, each of its pixels drawn as a Zoom x Zoom square (a
// Zoom below 1 counts as 1, above gfx::max_zoom as that). No face, as at first, writes nothing.
struct TCanvasFont {
    TColor Color = clBlack;
    const gfx::BitmapFont* Face = nullptr;
    int Zoom = 1;
};

class TCanvas;

namespace gfx {

// Told of each drawing call a canvas gets, with its arguments, before the canvas carries it
// out, its brush, pen and font as the call finds them: so that a test can replay what the
// program drew through another renderer and compare the pixels.
class CanvasObserver {
public:
    virtual ~CanvasObserver() = default;
    virtual void fill_rect(const TCanvas& canvas, const TRect& r) = 0;
    virtual void move_to(const TCanvas& canvas, int x, int y) = 0;
    virtual void line_to(const TCanvas& canvas, int x, int y) = 0;
    virtual void ellipse(const TCanvas& canvas, int x1, int y1, int x2, int y2) = 0;
    virtual void text_out(const TCanvas& canvas, int x, int y, std::string_view text) = 0;
};

}  // namespace gfx

// Draws on one bitmap, which must outlive the canvas. Every operation clips to the
// bitmap: drawing partly or wholly outside it is not an error.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush* const Brush = &m_brush;
    TPen* const Pen = &m_pen;
    TCanvasFont* const Font = &m_font;

    // Called after every drawing operation that painted at least one pixel, and only then:
    // not for one clipped away whole, nor for an empty box or a zero-length line.
    std::function<void()> OnChange;
    // Told of every drawing call from the next one on, when set; it must outlive the calls.
    // No drawing sets it, and unset it costs a call one pointer test.
    gfx::CanvasObserver* Observer = nullptr;

    // Paints columns r.Left .. r.Right-1 and rows r.Top .. r.Bottom-1 with the brush.
    // An empty or reversed rectangle paints nothing.
    void FillRect(const TRect& r);

    // Makes (x, y) the current position; paints nothing.
    void MoveTo(int x, int y);

    // Draws with the pen from the current position to (x, y), then makes (x, y) current.
    // Steps one pixel at a time along the major axis (x when |dx| >= |dy|, else y), from
    // the start pixel included to the end pixel excluded; the other coordinate is the exact
    // line's value rounded to nearest, ties to the smaller coordinate. A zero-length line
    // paints nothing.
    void LineTo(int x, int y);

    // The ellipse inscribed in columns x1 .. x2-1 and rows y1 .. y2-1: outline with the pen,
    // inside with the brush. A pixel is in when its centre lies inside the ellipse; it is
    // outline when one of its four neighbours is not. For a 4 x 4 box that is a ring of
    // eight pen pixels around a 2 x 2 brush centre, corners untouched. An empty or reversed
    // box paints nothing.
    void Ellipse(int x1, int y1, int x2, int y2);

    // Writes UTF-8 `text` on one line in Font: the first code point's cell has its top-left
    // pixel at (x, y), each next one the cell Face->width * Zoom pixels to the right. Only a glyph's
    // inked pixels are painted, in Font->Color; the rest of each cell keeps what it held.
    // A code point the face lacks (control characters such as '\n' and '\t' among them)
    // and each malformed byte draw the face's U+FFFD. Without a face it paints nothing.
    void TextOut(int x, int y, std::string_view text);
    // The pixels TextOut(x, y, text) advances over: one cell per code point; 0 without a face.
    [[nodiscard]] int TextWidth(std::string_view text) const;
    // The height of a line: the face's cell, zoomed; 0 without a face.
    [[nodiscard]] int TextHeight() const;

    // The current position.
    [[nodiscard]] int PenX() const { return m_x; }
    [[nodiscard]] int PenY() const { return m_y; }

private:
    void changed() const;

    TBitmap& m_bitmap;
    TBrush m_brush;
    TPen m_pen;
    TCanvasFont m_font;
    int m_x = 0;
    int m_y = 0;
};
