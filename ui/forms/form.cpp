// TForm's layout, scene, click routing and properties.
#include "ui/forms/form.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace {
// The only colour names a form definition can use for Color and Font.Color; matching is exact,
// case included, and any other name ends in color_named's FormError.
constexpr std::pair<std::string_view, TColor> named_colours[] = {
    {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText},
    {"clWhite", clWhite},     {"clBlack", clBlack},
    {"clRed", clRed},         {"clBlue", clBlue},
};

TColor color_named(const std::string& name) {
    for (auto const& [n, c] : named_colours)
        if (n == name)
            return c;
    throw forms::FormError("unknown colour " + name);
}

}  // namespace

// set_client clamps first, so the extent recorded afterwards holds the size really in force, with
// the scale it was given at.
void TForm::SetClientSize(int width, int height) {
    set_client({width, height});
    m_extent = {{m_client_width, m_client_height}, m_scale};
}

// Works from m_extent, not from the current client size, and leaves m_extent as it was. Going from
// 1 to 3/2 and back to 1 thus returns the first size, with no rounding piling up. The new scale
// and client size must be in place before the controls' turn: an aligned image takes its new size
// from realign, and its own rescale puts that size back after replaying clicks.
void TForm::rescale(forms::Scale to) {
    m_scale = to;
    set_client(m_extent.at(to));
    for (TControl* c : m_controls)
        c->rescale(to);
}

void TForm::set_client(forms::Size size) {
    // Kept where the outer size, frame included, is still an int.
    m_client_width = std::clamp(size.width, 0, std::numeric_limits<int>::max() - frame_width);
    m_client_height = std::clamp(size.height, 0, std::numeric_limits<int>::max() - frame_height);
    realign();
    Invalidate();
}

// The form stores the bare pointer and does not delete it. Position in m_controls is the stacking
// order that mouse_down and scene rely on.
void TForm::insert(TControl* control) {
    control->Parent = this;
    m_controls.push_back(control);
    realign();
}

void TForm::realign() {
    for (TControl* c : m_controls) {
        // Controls with other alignments keep their bounds. Several alClient controls all get the
        // whole area, and the last inserted covers the rest.
        if (c->Align == alClient) {
            c->Left = 0;
            c->Top = 0;
            c->Width = m_client_width;
            c->Height = m_client_height;
        }
    }
}

void TForm::mouse_down(int x, int y) {
    auto const hit = std::find_if(m_controls.rbegin(), m_controls.rend(),
                                  [&](const TControl* c) { return c->BoundsRect().contains(x, y); });
    // A press that hits no control clears m_pressed, so the release after it clicks nothing.
    m_pressed = hit == m_controls.rend() ? nullptr : *hit;
}

void TForm::mouse_up(int x, int y) {
    TControl* const pressed = m_pressed;
    // Cleared before the handler runs, so that neither an exception nor a nested mouse event finds
    // a stale press.
    m_pressed = nullptr;
    if (pressed != nullptr && pressed->BoundsRect().contains(x, y))
        pressed->Click();
}

forms::Scene TForm::scene() const {
    forms::Scene s;
    s.width = m_client_width;
    s.height = m_client_height;
    s.face = gfx::to_pixel(Color);
    // Frontmost first: the last inserted.
    for (std::size_t i = m_controls.size(); i-- > 0;) {
        TControl const* c = m_controls[i];
        gfx::ConstPixelView const p = c->picture();
        // A control without a picture is passed over, and one behind it may supply the picture.
        if (p.pixels == nullptr)
            continue;
        s.picture = p;
        s.left = c->Left;
        s.top = c->Top;
        // A 100 x 50 picture at (10, 20) in an 80 x 80 control, on a client area 60 wide and 200
        // high, shows as {10, 20, 60, 70}.
        s.shown = TRect{s.left, s.top, s.left + p.width, s.top + p.height}
                      .intersect(c->BoundsRect())
                      .intersect({0, 0, m_client_width, m_client_height});
        break;
    }
    return s;
}

bool TForm::take_invalidation() {
    // Reading and clearing in one step means a change made during the paint that follows asks for
    // another.
    return std::exchange(m_dirty, false);
}

void TForm::set_property(std::string_view name, const forms::Value& value) {
    if (forms::set_position(name, value, Left, Top))
        return;
    // An outer size smaller than the frame leaves no client area; subtracted only when it is
    // larger, so that no outer size overflows.
    if (name == "Width")
        SetClientSize(std::max(value.as_int(name), frame_width) - frame_width, m_client_height);
    else if (name == "Height")
        SetClientSize(m_client_width, std::max(value.as_int(name), frame_height) - frame_height);
    else if (name == "ClientWidth")
        SetClientSize(value.as_int(name), m_client_height);
    else if (name == "ClientHeight")
        SetClientSize(m_client_width, value.as_int(name));
    else if (name == "Caption")
        Caption = value.as_string(name);
    else if (name == "Color")
        Color = color_named(value.as_identifier(name));
    else if (name == "Font.Charset") {
        if (value.kind == forms::Value::Kind::Identifier && value.text == "DEFAULT_CHARSET")
            Font.Charset = 1;
        else
            Font.Charset = value.as_int(name);
    } else if (name == "Font.Color")
        Font.Color = color_named(value.as_identifier(name));
    else if (name == "Font.Height")
        Font.Height = value.as_int(name);
    else if (name == "Font.Name")
        Font.Name = value.as_string(name);
    else if (name == "Font.Style") {
        // Checked here because items is read directly, not through an accessor that takes the
        // property's name.
        if (value.kind != forms::Value::Kind::Set)
            throw forms::FormError("property Font.Style wants a set");
        Font.Style = value.items;
    } else if (name == "OldCreateOrder")
        OldCreateOrder = value.as_bool(name);
    else if (name == "PixelsPerInch")
        PixelsPerInch = value.as_int(name);
    else if (name == "TextHeight")
        TextHeight = value.as_int(name);
    else
        TComponent::set_property(name, value);
}
