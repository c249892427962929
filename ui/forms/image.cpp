// TImage's lazily created bitmap and what it shows; TPicture.
#include "ui/forms/image.h"

#include "ui/forms/form.h"

void TPicture::assign(std::unique_ptr<TBitmap> bitmap) {
    // The canvas is built first because bitmap is null after the move. The move leaves the TBitmap
    // where it is, so the canvas's reference holds.
    m_canvas = std::make_unique<TCanvas>(*bitmap);
    m_bitmap = std::move(bitmap);
}

TCanvas* TImage::Canvas() {
    if (Picture.Canvas() == nullptr) {
        // The allocator is chosen once, when the bitmap is created; a Parent set later does not
        // change it.
        gfx::PixelAllocator& allocator = Parent != nullptr ? Parent->allocator() : gfx::heap_allocator();
        Picture.assign(std::make_unique<TBitmap>(Width, Height, allocator));
        // The callback captures this, so the image must stay at its address while the canvas can
        // call it.
        Picture.Canvas()->OnChange = [this] { Invalidate(); };
        Invalidate();
    }
    return Picture.Canvas();
}

gfx::ConstPixelView TImage::picture() const {
    TBitmap const* b = Picture.Bitmap();
    return b == nullptr ? gfx::ConstPixelView{} : b->view();
}
