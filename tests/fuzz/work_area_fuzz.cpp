// The root window's _NET_WORKAREA and _NET_CURRENT_DESKTOP as any client may have written
// them: whatever their values, the work area lies on the screen and is not empty, and the
// window fitted to it lies inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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
    // The designed window at 8, the largest scale, fitted with a frame: inside the area, frame
    // and all, wherever the area has room for the frame and a pixel.
    forms::Frame const frame{4, 30, 4, 4};
    TRect const client = forms::fit_window({1536, 856, 1536 + 6896, 856 + 5760}, frame, area);
    TRect const outer{client.Left - frame.left, client.Top - frame.top, client.Right + frame.right,
                      client.Bottom + frame.bottom};
    bool const room =
        area.Right - area.Left > frame.left + frame.right && area.Bottom - area.Top > frame.top + frame.bottom;
    if (client.empty() || (room && outer.intersect(area) != outer))
        std::abort();
    return 0;
}
