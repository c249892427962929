// TImage's lazily created bitmap and what it shows; TPicture.
#include "ui/forms/image.h"

#include "ui/forms/form.h"

void TPicture::assign(std::unique_ptr<TBitmap> bitmap) {
    // The canvas is built while the parameter still owns the bitmap; moving the pointer afterwards
    // leaves the bitmap where it is. Replacing the old canvas first means it never outlives its
    // bitmap.
    m_canvas = std::make_unique<TCanvas>(*bitmap);
    m_bitmap = std::move(bitmap);
}

TCanvas* TImage::Canvas() {
    if (Picture.Canvas() == nullptr) {
        forms::ScaledSize const size = extent();
        make_bitmap(Width, Height);
        m_drawn.made(size);
    }
    return Picture.Canvas();
}

void TImage::make_bitmap(int width, int height) {
    gfx::PixelAllocator& allocator = Parent != nullptr ? Parent->allocator() : gfx::heap_allocator();
    Picture.assign(std::make_unique<TBitmap>(width, height, allocator));
    Picture.Canvas()->OnChange = [this] { Invalidate(); };
    Invalidate();
}

void TImage::Click() {
    // Read before the handler, which may resize the image. The click is recorded only afterwards,
    // because a first call to Canvas inside the handler empties the list; a handler that throws
    // records nothing.
    forms::ScaledSize const size = extent();
    TControl::Click();
    if (Picture.Bitmap() != nullptr)
        m_drawn.clicked(size);
}

void TImage::rescale(forms::Scale to) {
    if (Picture.Bitmap() == nullptr)
        return;
    forms::Size const b = m_drawn.bitmap().at(to);
    make_bitmap(b.width, b.height);
    // Each click as it would have come at `to`; the image's own size back afterwards, however
    // the handler ends.
    struct Restore {
        TImage& image;
        int width;
        int height;
        ~Restore() {
            image.Width = width;
            image.Height = height;
        }
    } const restore{*this, Width, Height};
    for (forms::ScaledSize const& click : m_drawn.clicks()) {
        forms::Size const s = click.at(to);
        Width = s.width;
        Height = s.height;
        // Calls the base class on purpose: TImage::Click would add to the list this loop is
        // walking.
        TControl::Click();
    }
}

forms::ScaledSize TImage::extent() const {
    if (Parent == nullptr)
        return {{Width, Height}, {}};
    // The form's extent is the size before any rescaling rounded it; Width and Height here may
    // already be rounded.
    if (Align == alClient)
        return Parent->client_extent();
    return {{Width, Height}, Parent->scale()};
}

gfx::ConstPixelView TImage::picture() const {
    TBitmap const* b = Picture.Bitmap();
    return b == nullptr ? gfx::ConstPixelView{} : b->view();
}
