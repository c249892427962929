// Component ownership and the property-value checks shared by all components.
#include "ui/forms/component.h"

namespace forms {

namespace {
// Being noreturn lets as_bool end in this call without a return value. The message reads, for
// instance, property Left wants a 32-bit integer.
[[noreturn]] void wrong_kind(std::string_view property, const char* wanted) {
    throw FormError("property " + std::string(property) + " wants " + wanted);
}
}  // namespace

int Value::as_int(std::string_view property) const {
    // The range is checked before the cast, so 3000000000 throws instead of being narrowed to
    // another number.
    if (kind != Kind::Integer || integer < -2147483648LL || integer > 2147483647LL)
        wrong_kind(property, "a 32-bit integer");
    return static_cast<int>(integer);
}

const std::string& Value::as_string(std::string_view property) const {
    if (kind != Kind::String)
        wrong_kind(property, "a string");
    return text;
}

const std::string& Value::as_identifier(std::string_view property) const {
    if (kind != Kind::Identifier)
        wrong_kind(property, "a name");
    return text;
}

bool Value::as_bool(std::string_view property) const {
    // The kind is tested as well as the spelling: a String holding True is refused, and so is the
    // name TRUE.
    if (kind == Kind::Identifier && (text == "True" || text == "true"))
        return true;
    if (kind == Kind::Identifier && (text == "False" || text == "false"))
        return false;
    wrong_kind(property, "True or False");
}

}  // namespace forms

TComponent::~TComponent() {
    // Popping from the back makes the newest-first order certain; the vector's own destructor
    // promises no order.
    while (!m_owned.empty())
        m_owned.pop_back();
}

void TComponent::set_property(std::string_view name, const forms::Value& /*value*/) {
    throw forms::FormError("unknown property " + std::string(name) + " on " + Name);
}

// By value, as the overrides that keep the handler take it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void TComponent::set_event(std::string_view name, TNotifyEvent /*handler*/) {
    throw forms::FormError("unknown event " + std::string(name) + " on " + Name);
}
