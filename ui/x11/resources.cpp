// Xft.dpi out of the resource database's text, and the work area out of _NET_WORKAREA.
#include "ui/x11/resources.h"

#include <algorithm>
#include <climits>

namespace forms::x11 {

namespace {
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
    forms::Scale const s{d->numerator, d->denominator * 96};
    return s.valid() ? s : forms::Scale{};
}

TRect work_area(std::span<const std::uint32_t> workarea, std::optional<std::uint32_t> desktop, TRect screen) {
    std::size_t const desktops = workarea.size() / 4;
    if (desktops == 0)
        return screen;
    std::size_t const d = desktop && *desktop < desktops ? *desktop : 0;
    auto const at = [&](std::size_t i) { return std::int64_t{workarea[4 * d + i]}; };
    // Each value below 2^32, so the sums stay far inside 64 bits; cut to the screen, then to int.
    auto const clip = [](std::int64_t v, int lo, int hi) {
        return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
    };
    TRect const area{clip(at(0), screen.Left, screen.Right), clip(at(1), screen.Top, screen.Bottom),
                     clip(at(0) + at(2), screen.Left, screen.Right), clip(at(1) + at(3), screen.Top, screen.Bottom)};
    return area.empty() ? screen : area;
}

}  // namespace forms::x11
