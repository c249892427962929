// TControl: a component with a place on its form, an alignment and a click event.
#pragma once

#include "ui/forms/component.h"
#include "ui/gfx/bitmap.h"
#include "ui/gfx/rect.h"

class TForm;

enum TAlign { alNone, alClient };

class TControl : public TComponent {
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TAlign Align = alNone;
    TNotifyEvent OnClick;

    // The form the control sits on; set when the form takes it as a child.
    TForm* Parent = nullptr;

    [[nodiscard]] TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }

    // Runs OnClick with this control as the sender, if one is bound. Exceptions pass through.
    void Click();
    // Asks the form to paint the window again.
    void Invalidate() const;
    // Paints the control into the form's pixels (client coordinates); nothing by default.
    virtual void paint(const gfx::PixelView& target);
    // The part of the client area that paint covers with pixels of its own, wholly; the form
    // leaves it out when it paints its colour. Empty by default.
    [[nodiscard]] virtual TRect opaque_rect() const;

    void set_property(std::string_view name, const forms::Value& value) override;
    void set_event(std::string_view name, TNotifyEvent handler) override;
};
