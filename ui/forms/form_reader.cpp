// Parsing form definitions and building forms from them.
#include "ui/forms/form_reader.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "ui/forms/image.h"

namespace forms {

namespace {

// The character classes of <cctype>, for any char and as bool.
bool is_space(char c) {
    // The cast matters: where char is signed, bytes from 0x80 up are negative, and passing those
    // to the <cctype> functions is undefined.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool is_name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool is_name_char(char c) {
    // The dot lets a path such as Font.Color pass as one property name. It cannot come first,
    // since is_name tests the first character with is_name_start.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

bool is_name(std::string_view s) {
    return !s.empty() && is_name_start(s[0]) && std::all_of(s.begin(), s.end(), is_name_char);
}

[[noreturn]] void fail(int line, const std::string& what) {
    throw FormError("form definition, line " + std::to_string(line) + ": " + what);
}

// A quoted string; '' stands for one quote.
Value parse_string(std::string_view s, int line) {
    Value v;
    v.kind = Value::Kind::String;
    // Starts past the opening quote, which parse_value has already seen.
    std::size_t i = 1;
    for (;;) {
        if (i >= s.size())
            fail(line, "unterminated string");
        if (s[i] == '\'') {
            // A doubled quote adds one quote and goes on; a single one ends the string. The source
            // 'it''s' therefore gives it's.
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                v.text += '\'';
                i += 2;
                continue;
            }
            break;
        }
        v.text += s[i++];
    }
    // Here i is at the closing quote, which must be the last character of the trimmed value.
    if (i + 1 != s.size())
        fail(line, "text after string");
    return v;
}

// [name, name, ...]
Value parse_set(std::string_view s, int line) {
    Value v;
    v.kind = Value::Kind::Set;
    // This also rejects a lone opening bracket. Past this point s has both brackets, so its size
    // is at least 2 and the subtraction below cannot wrap.
    if (s.back() != ']')
        fail(line, "unterminated set");
    std::string_view rest = s.substr(1, s.size() - 2);
    // An empty set gives no items. A comma before the closing bracket is accepted, because only
    // blanks remain after it, while two commas in a row fail on the empty member between them.
    while (!trim(rest).empty()) {
        auto const comma = rest.find(',');
        std::string_view const item = trim(rest.substr(0, comma));
        if (!is_name(item))
            fail(line, "bad set member");
        v.items.emplace_back(item);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return v;
}

// Decimal digits with an optional minus; at most 32 bits of magnitude.
Value parse_integer(std::string_view s, int line) {
    Value v;
    v.kind = Value::Kind::Integer;
    std::size_t i = s.front() == '-' ? 1 : 0;
    // A minus sign with no digits after it.
    if (i == s.size())
        fail(line, "bad number");
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i]))
            fail(line, "bad number");
        v.integer = v.integer * 10 + (s[i] - '0');
        // Checked after each digit, so the value going into a step is at most 4294967295 and the
        // result at most 42949672959 before it is refused. The sign is applied last, so the
        // accepted range is symmetric about zero.
        if (v.integer > 0xFFFFFFFFLL)
            fail(line, "number out of range");
    }
    if (s.front() == '-')
        v.integer = -v.integer;
    return v;
}

// The first character decides the kind, so s must arrive trimmed, as parse_property passes it.
// Whatever is not a string, set or number has to be a plain name.
Value parse_value(std::string_view s, int line) {
    if (s.empty())
        fail(line, "missing value");
    if (s.front() == '\'')
        return parse_string(s, line);
    if (s.front() == '[')
        return parse_set(s, line);
    if (s.front() == '-' || is_digit(s.front()))
        return parse_integer(s, line);
    if (!is_name(s))
        fail(line, "bad value");
    Value v;
    v.kind = Value::Kind::Identifier;
    v.text = std::string(s);
    return v;
}

// "object name: class", the text after "object " given.
ObjectNode parse_object_head(std::string_view head, int line) {
    // Splits at the first colon. A second one would end up in the class name, where is_name
    // rejects it.
    auto const colon = head.find(':');
    if (colon == std::string_view::npos)
        fail(line, "object needs 'name: class'");
    ObjectNode node;
    node.name = std::string(trim(head.substr(0, colon)));
    node.class_name = std::string(trim(head.substr(colon + 1)));
    node.line = line;
    if (!is_name(node.name) || !is_name(node.class_name))
        fail(line, "bad object name or class");
    return node;
}

// "name = value"
std::pair<std::string, Value> parse_property(std::string_view line, int line_no) {
    // Only the first equals sign separates, so Caption = 'a=b' keeps the second one in its string.
    auto const eq = line.find('=');
    if (eq == std::string_view::npos)
        fail(line_no, "expected 'name = value', object or end");
    std::string_view const name = trim(line.substr(0, eq));
    if (!is_name(name))
        fail(line_no, "bad property name");
    return {std::string(name), parse_value(trim(line.substr(eq + 1)), line_no)};
}

TComponent& create_component(TForm& form, const ObjectNode& node) {
    if (node.class_name == "TImage") {
        // The form owns the component; the caller works through the returned reference.
        auto* image = form.own(std::make_unique<TImage>());
        image->Name = node.name;
        return *image;
    }
    fail(node.line, "unknown class " + node.class_name);
}

void apply_properties(TComponent& c, const ObjectNode& node, TForm& form, const ClassInfo& info) {
    for (auto const& [name, value] : node.properties) {
        // The prefix alone marks an event, so a property whose name begins with On never reaches
        // set_property.
        if (name.starts_with("On")) {
            auto const& method = value.as_identifier(name);
            auto const m = std::find_if(info.methods.begin(), info.methods.end(),
                                        [&](auto const& e) { return e.first == method; });
            if (m == info.methods.end())
                fail(node.line, std::string(info.class_name) + " publishes no method " + method);
            // The published entry binds the method to this form, also when the event belongs to a
            // child component. The handler therefore runs on the form and receives the child as
            // its sender.
            c.set_event(name, m->second(form));
        } else {
            c.set_property(name, value);
        }
    }
}

}  // namespace

ObjectNode parse_form_definition(std::string_view text) {
    // The objects still open, innermost last. Property lines go to the last one; an end closes it
    // and moves it into its parent's children, or makes it the root when no parent is open.
    std::vector<ObjectNode> stack;
    ObjectNode root;
    bool done = false;
    int line_no = 0;
    while (!text.empty()) {
        auto const nl = text.find('\n');
        std::string_view const line = trim(text.substr(0, nl));
        // The last line may lack a newline; the text then becomes empty and the loop ends after
        // this line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        if (line.empty())
            continue;
        // Blank lines were skipped above, so they may still follow the outermost end, but a second
        // top-level object may not.
        if (done)
            fail(line_no, "text after the last end");
        if (line.starts_with("object ")) {
            stack.push_back(parse_object_head(trim(line.substr(7)), line_no));
        } else if (line == "end") {
            if (stack.empty())
                fail(line_no, "end without object");
            ObjectNode node = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(node);
                done = true;
            } else {
                stack.back().children.push_back(std::move(node));
            }
        } else {
            if (stack.empty())
                fail(line_no, "expected 'name = value', object or end");
            stack.back().properties.push_back(parse_property(line, line_no));
        }
    }
    // Catches objects left open as well as a text with nothing but blank lines. The number
    // reported is that of the last line read, or 0 for an empty text.
    if (!done)
        fail(line_no, "missing end");
    return root;
}

void read_form(TForm& form, const ClassInfo& info) {
    ObjectNode const root = parse_form_definition(info.definition);
    // Checked before the form is touched, so a definition for another class changes nothing on it.
    if (root.class_name != info.class_name)
        fail(root.line, "definition is for " + root.class_name + ", not " + std::string(info.class_name));
    form.Name = root.name;
    apply_properties(form, root, form, info);
    for (ObjectNode const& child : root.children) {
        TComponent& c = create_component(form, child);
        auto const f =
            std::find_if(info.fields.begin(), info.fields.end(), [&](auto const& e) { return e.first == child.name; });
        // A component without a published field of its name is allowed; it is still created and
        // placed. A field of the wrong class throws from the binder.
        if (f != info.fields.end())
            f->second(form, c);
        if (!child.children.empty())
            fail(child.line, child.name + " cannot hold components");
        // Properties come before insert, so Align is known when insert runs realign, and an
        // alClient control's stored position and size give way to the client area. Parent is still
        // null while they are applied.
        apply_properties(c, child, form, info);
        // Insertion follows the stored order, so components later in the definition lie in front.
        // One that is not a TControl is created but not placed.
        if (auto* control = dynamic_cast<TControl*>(&c))
            form.insert(control);
    }
}

}  // namespace forms
