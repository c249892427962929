// Xft.dpi out of the resource database's text, the work area out of _NET_WORKAREA, the frame
// out of _NET_FRAME_EXTENTS, and the monitors out of RandR's reply: each bounded before use.
#include "ui/x11/resources.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace forms::x11 {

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

std::optional<forms::Frame> frame_extents(std::span<const std::uint32_t> values, int most) {
    if (values.size() < 4)
        return std::nullopt;
    auto const cut = [&](std::uint32_t v) { return static_cast<int>(std::min<std::int64_t>(v, std::max(most, 0))); };
    return forms::Frame{cut(values[0]), cut(values[2]), cut(values[1]), cut(values[3])};
}

std::vector<Monitor> monitors(std::span<const std::uint8_t> reply, TRect screen) {
    // The reply's layout: a 32-byte header whose length (bytes 4 to 7) counts the 4-byte units
    // after it and whose monitor count is bytes 12 to 15; then each monitor's 24 bytes (its
    // primary flag at 4, its output count at 6, x, y, width and height from 8), its outputs after.
    auto const u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, reply.data() + at, 2);
        return v;
    };
    auto const u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, reply.data() + at, 4);
        return v;
    };
    constexpr std::size_t header = 32;
    constexpr std::size_t info = 24;
    constexpr std::size_t most = 64;
    std::vector<Monitor> out;
    if (reply.size() < header)
        return out;
    std::size_t const stated = header + std::size_t{u32(4)} * 4;
    std::size_t const end = std::min(stated, reply.size());
    std::uint32_t const count = u32(12);
    std::size_t at = header;
    for (std::uint32_t i = 0; i < count && out.size() < most && at + info <= end; ++i) {
        auto const x = static_cast<std::int16_t>(u16(at + 8));
        auto const y = static_cast<std::int16_t>(u16(at + 10));
        TRect const area = TRect{x, y, x + u16(at + 12), y + u16(at + 14)}.intersect(screen);
        if (!area.empty())
            out.push_back({area, reply[at + 4] != 0});
        at += info + std::size_t{u16(at + 6)} * 4;
    }
    return out;
}

TRect fitting_area(std::span<const Monitor> monitors, int x, int y, TRect work_area) {
    if (monitors.empty())
        return work_area;
    auto pick = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    if (pick == monitors.end())
        pick = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& m) { return m.area.contains(x, y); });
    TRect const monitor = pick != monitors.end() ? pick->area : monitors.front().area;
    TRect const both = monitor.intersect(work_area);
    return both.empty() ? monitor : both;
}

}  // namespace forms::x11
