// Xft.dpi out of the resource database's text.
#include "ui/x11/resources.h"

#include <optional>

namespace x11 {

namespace {
// Returns a view into `s`, empty if it is all blanks. A carriage return is dropped only at the
// end, where a CRLF line leaves it.
std::string_view trimmed(std::string_view s) {
    auto const blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

forms::Scale xft_scale(std::string_view resource_manager) {
    std::optional<std::string_view> dpi;
    while (!resource_manager.empty()) {
        std::size_t const end = resource_manager.find('\n');
        std::string_view const line = resource_manager.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop for
        // ever.
        resource_manager.remove_prefix(end == std::string_view::npos ? resource_manager.size() : end + 1);
        std::size_t const colon = line.find(':');
        if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == "Xft.dpi")
            dpi = trimmed(line.substr(colon + 1));
    }
    if (!dpi)
        return {};
    auto const d = forms::parse_decimal(*dpi);
    if (!d)
        return {};
    // Dividing by 96 is done in the denominator, which keeps the fraction exact: 144/1 becomes
    // 144/96, a scale of 1.5.
    forms::Scale const s{d->numerator, d->denominator * 96};
    return s.valid() ? s : forms::Scale{};
}

}  // namespace x11
