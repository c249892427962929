// Form definitions: the text that describes a form's properties and components, and
// the reader that builds a form from it, binding fields and events by name.
//
//   object Form1: TForm1          a form, or a component inside it
//     Caption = 'a string'        properties: integers, 'strings', names, [sets]
//     object Image1: TImage
//       OnClick = tekenen         events name a method the form class publishes
//     end
//   end
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/forms/component.h"
#include "ui/forms/form.h"

namespace forms {

// One object of a definition, as read.
struct ObjectNode {
    std::string name;
    std::string class_name;
    std::vector<std::pair<std::string, Value>> properties;  // in stored order
    std::vector<ObjectNode> children;
    int line = 0;
};

// Reads a definition's text. Throws FormError with the line number on a malformed text.
ObjectNode parse_form_definition(std::string_view text);

// What a form class publishes to the reader: the fields that receive the components it
// creates, and the methods its event properties may name.
struct ClassInfo {
    std::string_view class_name;
    std::string_view definition;
    std::vector<std::pair<std::string_view, std::function<void(TForm&, TComponent&)>>> fields;
    std::vector<std::pair<std::string_view, std::function<TNotifyEvent(TForm&)>>> methods;
};

// A member of form class F that points to a component of class C.
template <class F, class C>
using Field = C* F::*;

// A field `member` of form class F that receives the component named `name`.
template <class F, class C>
std::pair<std::string_view, std::function<void(TForm&, TComponent&)>> published_field(std::string_view name,
                                                                                      Field<F, C> member) {
    return {name, [member, name](TForm& form, TComponent& c) {
                auto* typed = dynamic_cast<C*>(&c);
                if (typed == nullptr)
                    throw FormError("component " + std::string(name) + " has the wrong class for its field");
                static_cast<F&>(form).*member = typed;
            }};
}

// A method of form class F that events may name `name`.
template <class F>
std::pair<std::string_view, std::function<TNotifyEvent(TForm&)>> published_method(std::string_view name,
                                                                                  void (F::*method)(TObject*)) {
    return {name, [method](TForm& form) -> TNotifyEvent {
                F* self = &static_cast<F&>(form);
                return [self, method](TObject* sender) { (self->*method)(sender); };
            }};
}

// Each form class publishes its ClassInfo by specialising this.
template <class F>
const ClassInfo& class_info();

// Applies `info.definition` to `form`: its properties, then each component in stored order
// (created, owned by the form, placed on it, its field set, its properties and events applied).
// Throws FormError for a class, property, field or method the definition names but the
// program does not have.
void read_form(TForm& form, const ClassInfo& info);

}  // namespace forms
