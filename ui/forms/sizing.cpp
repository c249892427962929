// The main window's sizes from its design and the scale in force.
#include "ui/forms/sizing.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace forms {

// Turns the window's design into device pixels on the screen. place takes the scale in force,
// scales the designed position and sizes by it, and sends the outer and the client rectangle
// separately through fit_window, which treats the two axes independently with fit_span.
// ScaledSize::at later carries a size over to another scale.
Scale scale_in_force(const WindowDesign& design, Scale system) {
    return design.user_scale.value_or(system);
}

namespace {

// One axis of fit_window: the client's start and length, the frame before and after it, the
// area's start and end; all in 64 bits, so no sum of ints overflows.
struct Span {
    std::int64_t start, length;
};
Span fit_span(Span wanted, std::int64_t before, std::int64_t after, std::int64_t first, std::int64_t last) {
    std::int64_t const room = last - first - before - after;
    // The inner max keeps the clamp's bounds in order when the frame alone fills the area and room
    // is zero or negative.
    std::int64_t const length = std::clamp<std::int64_t>(wanted.length, 1, std::max<std::int64_t>(room, 1));
    std::int64_t start = wanted.start;
    if (start + length + after > last)
        start = last - after - length;
    // Tested after the far end, so the near end wins where both overrun. With an area of 0 to
    // 1000, a frame of 10 on both sides, start 900 and length 300, the far end moves start to 690,
    // and this test leaves it there.
    if (start - before < first)
        start = first + before;
    return {start, length};
}

int to_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

TRect fit_window(TRect wanted, Frame frame, TRect area) {
    if (area.empty())
        return wanted;
    Span const x = fit_span({wanted.Left, std::int64_t{wanted.Right} - wanted.Left}, frame.left, frame.right, area.Left,
                            area.Right);
    Span const y = fit_span({wanted.Top, std::int64_t{wanted.Bottom} - wanted.Top}, frame.top, frame.bottom, area.Top,
                            area.Bottom);
    return {to_int(x.start), to_int(y.start), to_int(x.start + x.length), to_int(y.start + y.length)};
}

Placement place(const WindowDesign& design, Scale system, TRect area, Frame frame) {
    Scale const s = scale_in_force(design, system);
    int const left = scaled(design.left, s);
    int const top = scaled(design.top, s);
    // The outer bounds already include the frame, hence the empty one here.
    TRect const outer =
        fit_window({left, top, left + scaled(design.width, s), top + scaled(design.height, s)}, {}, area);
    TRect const client = fit_window({left, top, left + std::max(scaled(design.client_width, s), 1),
                                     top + std::max(scaled(design.client_height, s), 1)},
                                    frame, area);
    return {s,
            outer.Left,
            outer.Top,
            outer.Right - outer.Left,
            outer.Bottom - outer.Top,
            client.Left,
            client.Top,
            client.Right - client.Left,
            client.Bottom - client.Top};
}

Size ScaledSize::at(Scale to) const {
    // Starting from the kept pixels avoids a second rounding: 1001 at 1.5 becomes 1335 at 2, where
    // going through 667 design pixels would give 1334.
    return {rescaled(device.width, scale, to), rescaled(device.height, scale, to)};
}

}  // namespace forms
