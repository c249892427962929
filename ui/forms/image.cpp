// TControl's click and layout properties; TImage's lazily created bitmap and its painting.
#include "ui/forms/image.h"

#include "ui/forms/form.h"

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::Invalidate() const {
    if (Parent != nullptr)
        Parent->Invalidate();
}

void TControl::paint(const gfx::PixelView& /*target*/) {}

TRect TControl::opaque_rect() const {
    return {};
}

void TControl::set_property(std::string_view name, const forms::Value& value) {
    if (name == "Left")
        Left = value.as_int(name);
    else if (name == "Top")
        Top = value.as_int(name);
    else if (name == "Width")
        Width = value.as_int(name);
    else if (name == "Height")
        Height = value.as_int(name);
    else if (name == "Align") {
        auto const& a = value.as_identifier(name);
        if (a == "alClient")
            Align = alClient;
        else if (a == "alNone")
            Align = alNone;
        else
            throw forms::FormError("unknown alignment " + a);
    } else
        TComponent::set_property(name, value);
}

void TControl::set_event(std::string_view name, TNotifyEvent handler) {
    if (name == "OnClick")
        OnClick = std::move(handler);
    else
        TComponent::set_event(name, std::move(handler));
}

void TPicture::assign(std::unique_ptr<TBitmap> bitmap) {
    m_canvas = std::make_unique<TCanvas>(*bitmap);
    m_bitmap = std::move(bitmap);
}

TCanvas* TImage::Canvas() {
    if (Picture.Canvas() == nullptr) {
        Picture.assign(std::make_unique<TBitmap>(Width, Height));
        Picture.Canvas()->OnChange = [this] { Invalidate(); };
        Invalidate();
    }
    return Picture.Canvas();
}

void TImage::paint(const gfx::PixelView& target) {
    if (TBitmap* b = Picture.Bitmap())
        target.copy_from(b->view(), Left, Top, BoundsRect());
}

TRect TImage::opaque_rect() const {
    TBitmap* const b = Picture.Bitmap();
    if (b == nullptr)
        return {};
    return TRect{Left, Top, Left + b->Width(), Top + b->Height()}.intersect(BoundsRect());
}
