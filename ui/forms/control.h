// TControl: a component with a place on its form, an alignment and a click event.
#pragma once

#include "ui/forms/component.h"
#include "ui/forms/scale.h"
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
    virtual void Click();
    // The window's scale is now `to` (device pixels per design pixel): a control that keeps
    // pixels of its own makes them anew at it. Nothing by default.
    virtual void rescale(forms::Scale /*to*/) {}
    // Asks the form to show the window again.
    void Invalidate() const;
    // The pixels the control shows with their top-left pixel at its own, clipped to its
    // bounds; the form's colour shows through elsewhere. Empty by default.
    [[nodiscard]] virtual gfx::ConstPixelView picture() const;

    void set_property(std::string_view name, const forms::Value& value) override;
    void set_event(std::string_view name, TNotifyEvent handler) override;
};

namespace forms {
// Sets `left` or `top` when `name` is "Left" or "Top"; false for any other property. Forms
// and controls place themselves the same way.
bool set_position(std::string_view name, const Value& value, int& left, int& top);
}  // namespace forms
