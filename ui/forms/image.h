// TImage and TPicture: a control that shows a bitmap, which it creates on the first
// request for its canvas.
#pragma once

#include <memory>

#include "ui/forms/control.h"
#include "ui/forms/drawn.h"
#include "ui/forms/sizing.h"
#include "ui/gfx/canvas.h"

// Holds the image's bitmap, if it has one, and the canvas that draws on it.
class TPicture {
public:
    [[nodiscard]] TBitmap* Bitmap() const { return m_bitmap.get(); }
    [[nodiscard]] TCanvas* Canvas() const { return m_canvas.get(); }
    // Takes `bitmap` as the picture, with a new canvas on it.
    void assign(std::unique_ptr<TBitmap> bitmap);

private:
    std::unique_ptr<TBitmap> m_bitmap;
    std::unique_ptr<TCanvas> m_canvas;
};

// Shows its picture at its top-left corner at the picture's own size, never scaled,
// clipped to the control; where the picture does not reach, the form's colour shows.
class TImage : public TControl {
public:
    TPicture Picture;

    // The canvas of the picture's bitmap. The first call creates that bitmap with the
    // control's current Width and Height, filled white; every later call returns the same
    // canvas, whatever the control's size has become. Any drawing on it repaints the image.
    // The pixels come from the form's allocator. Throws std::bad_alloc when the bitmap
    // cannot be allocated; the image then stays empty.
    TCanvas* Canvas();

    // The bitmap, once there is one.
    [[nodiscard]] gfx::ConstPixelView picture() const override;

    // Runs the click handler (TControl::Click); where a bitmap then exists, remembers the
    // image's size at the click, so that the picture can be drawn again at another scale.
    void Click() override;
    // The window is now at `to`. Once there is a bitmap, it is made anew at its size in design
    // pixels (fixed at the first click) times `to`, white, and the clicks remembered run the
    // handler again in order, each with the image at its size then, in design pixels, at `to`:
    // the picture that the same clicks and resizes would have given at that scale, and the one
    // a later click draws over as it would there. Throws what making the bitmap throws (the
    // old bitmap then stays) and what the handler throws.
    void rescale(forms::Scale to) override;

private:
    // A new bitmap of that size, white, as the picture, with the canvas that repaints the image.
    void make_bitmap(int width, int height);
    // The image's size as it was given: its form's client size for an aligned image.
    [[nodiscard]] forms::ScaledSize extent() const;

    forms::Drawn m_drawn;
};
