// TImage and TPicture: a control that shows a bitmap, which it creates on the first
// request for its canvas.
#pragma once

#include <memory>

#include "ui/forms/control.h"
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
};
