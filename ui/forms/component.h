// TObject, TComponent and TNotifyEvent: ownership by an owner component, a name, and
// the properties a form definition may set on it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler bound to an object: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

namespace forms {

// A form definition that cannot be read or applied: a fault in the program itself.
struct FormError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A property value as a form definition writes it.
struct Value {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text;                // String: the text; Identifier: the name
    std::vector<std::string> items;  // Set: the member names

    [[nodiscard]] int as_int(std::string_view property) const;
    [[nodiscard]] const std::string& as_string(std::string_view property) const;
    [[nodiscard]] const std::string& as_identifier(std::string_view property) const;
    [[nodiscard]] bool as_bool(std::string_view property) const;
};

}  // namespace forms

// Owns the components it is owner of and frees them with itself, newest first.
class TComponent : public TObject {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    std::string Name;
    [[nodiscard]] TComponent* Owner() const { return m_owner; }

    // Makes this component the owner of `c`; returns c.
    template <class C>
    C* own(std::unique_ptr<C> c) {
        C* raw = c.get();
        raw->m_owner = this;
        m_owned.push_back(std::move(c));
        return raw;
    }

    // Sets a property from a form definition. Throws forms::FormError for a property
    // this class does not have or a value of the wrong kind.
    virtual void set_property(std::string_view name, const forms::Value& value);
    // Binds an event property (such as OnClick) to a handler. Throws forms::FormError
    // for an event this class does not have.
    virtual void set_event(std::string_view name, TNotifyEvent handler);

private:
    TComponent* m_owner = nullptr;
    std::vector<std::unique_ptr<TComponent>> m_owned;
};
