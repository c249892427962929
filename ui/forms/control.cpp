// TControl's click, layout properties and events.
#include "ui/forms/control.h"

#include "ui/forms/form.h"

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

// Only the form's repaint flag changes, which is why this can be const. A control with no Parent
// yet, as while read_form applies its properties, does nothing here.
void TControl::Invalidate() const {
    if (Parent != nullptr)
        Parent->Invalidate();
}

gfx::ConstPixelView TControl::picture() const {
    return {};
}

// The value is converted only once the name has matched, so for any other property both outputs
// keep their values.
bool forms::set_position(std::string_view name, const Value& value, int& left, int& top) {
    if (name == "Left")
        left = value.as_int(name);
    else if (name == "Top")
        top = value.as_int(name);
    else
        return false;
    return true;
}

void TControl::set_property(std::string_view name, const forms::Value& value) {
    if (forms::set_position(name, value, Left, Top))
        return;
    if (name == "Width")
        Width = value.as_int(name);
    else if (name == "Height")
        Height = value.as_int(name);
    else if (name == "Align") {
        // Only the field is set here. The control takes the client area's size when the form next
        // runs realign, on insert or on a size change.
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
