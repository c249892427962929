// The root window's _NET_WORKAREA and _NET_CURRENT_DESKTOP as any client may have written
// them, a window manager's _NET_FRAME_EXTENTS and RandR's GetMonitors reply as any server may
// send them: whatever their values, the work area and the monitor's part of it lie on the
// screen and are not empty, and the window fitted there with its frame lies inside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "ui/forms/sizing.h"
#include "ui/x11/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first four bytes the screen's size, the next four the desktop (none where short),
    // the rest the property's values.
    if (size < 4)
        return 0;
    TRect const screen{0, 0, 1 + (data[0] | data[1] << 8) % 16384, 1 + (data[2] | data[3] << 8) % 16384};
    data += 4;
    size -= 4;
    std::optional<std::uint32_t> desktop;
    if (size >= 4) {
        std::uint32_t d = 0;
        std::memcpy(&d, data, 4);
        desktop = d;
        data += 4;
        size -= 4;
    }
    std::vector<std::uint32_t> values(size / 4);
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * 4);
    TRect const area = forms::x11::work_area(values, desktop, screen);
    if (area.empty() || area.intersect(screen) != area)
        std::abort();
    // The same bytes as a frame's extents and as a monitors reply, from the same corner.
    int const most = std::max(screen.Right, screen.Bottom);
    std::optional<forms::Frame> const extents = forms::x11::frame_extents(values, most);
    if (extents && (std::min({extents->left, extents->top, extents->right, extents->bottom}) < 0 ||
                    std::max({extents->left, extents->top, extents->right, extents->bottom}) > most))
        std::abort();
    std::vector<forms::x11::Monitor> const monitors = forms::x11::monitors({data, size}, screen);
    for (auto const& m : monitors)
        if (m.area.empty() || m.area.intersect(screen) != m.area)
            std::abort();
    TRect const fitting = forms::x11::fitting_area(monitors, 1536, 856, area);
    if (monitors.size() > 64 || fitting.empty() || fitting.intersect(screen) != fitting)
        std::abort();
    // The designed window at 8, the largest scale, fitted with a frame: inside the area, frame
    // and all, wherever the area has room for the frame and a pixel.
    for (auto const& [frame, into] :
         {std::pair{forms::Frame{4, 30, 4, 4}, area}, std::pair{extents.value_or(forms::Frame{}), fitting}}) {
        TRect const client = forms::fit_window({1536, 856, 1536 + 6896, 856 + 5760}, frame, into);
        TRect const outer{client.Left - frame.left, client.Top - frame.top, client.Right + frame.right,
                          client.Bottom + frame.bottom};
        bool const room =
            into.Right - into.Left > frame.left + frame.right && into.Bottom - into.Top > frame.top + frame.bottom;
        if (client.empty() || (room && outer.intersect(into) != outer))
            std::abort();
    }
    return 0;
}
