// The pixel rules of TCanvas: fills, lines and ellipses, each clipped to the bitmap.
#include "ui/gfx/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// 2 * d * k overflows 64 bits for lines between the far ends of the int range.
using wide = __int128_t;

// floor(a / b) for b > 0.
wide floor_div(wide a, wide b) {
    wide const q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The minor coordinate's offset at step k of n along a line whose minor extent is d:
// d * k / n rounded to nearest, ties to the smaller value (ceil(d*k/n - 1/2)).
std::int64_t minor_offset(std::int64_t d, std::int64_t k, std::int64_t n) {
    return static_cast<std::int64_t>(-floor_div(wide{n} - 2 * wide{d} * k, 2 * wide{n}));
}

// Range of steps k in [0, n) whose major coordinate a0 + s*k lies in [0, limit).
void visible_steps(std::int64_t a0, int s, std::int64_t n, std::int64_t limit, std::int64_t& first,
                   std::int64_t& last) {
    if (s > 0) {
        first = std::max<std::int64_t>(0, -a0);
        last = std::min<std::int64_t>(n, limit - a0);
    } else {
        first = std::max<std::int64_t>(0, a0 - limit + 1);
        last = std::min<std::int64_t>(n, a0 + 1);
    }
}

}  // namespace

TCanvas::TCanvas(TBitmap& bitmap) : m_bitmap(bitmap) {}

void TCanvas::changed() const {
    if (OnChange)
        OnChange();
}

void TCanvas::FillRect(const TRect& r) {
    m_bitmap.view().fill(r, gfx::to_pixel(m_brush.Color));
    changed();
}

void TCanvas::MoveTo(int x, int y) {
    m_x = x;
    m_y = y;
}

void TCanvas::LineTo(int x, int y) {
    gfx::PixelView const v = m_bitmap.view();
    gfx::Pixel const pen = gfx::to_pixel(m_pen.Color);
    std::int64_t const x0 = m_x;
    std::int64_t const y0 = m_y;
    std::int64_t const dx = std::int64_t{x} - x0;
    std::int64_t const dy = std::int64_t{y} - y0;
    bool const x_major = std::llabs(dx) >= std::llabs(dy);
    std::int64_t const n = x_major ? std::llabs(dx) : std::llabs(dy);
    int const s = (x_major ? dx : dy) < 0 ? -1 : 1;

    // Only the steps whose major coordinate lies inside the bitmap are walked.
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (x_major)
        visible_steps(x0, s, n, v.width, first, last);
    else
        visible_steps(y0, s, n, v.height, first, last);
    for (std::int64_t k = first; k < last; ++k) {
        std::int64_t const px = x_major ? x0 + s * k : x0 + minor_offset(dx, k, n);
        std::int64_t const py = x_major ? y0 + minor_offset(dy, k, n) : y0 + s * k;
        if (px >= 0 && px < v.width && py >= 0 && py < v.height)
            v.row(static_cast<int>(py))[px] = pen;
    }

    m_x = x;
    m_y = y;
    if (last > first)
        changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    long double const w = static_cast<long double>(x2) - x1;
    long double const h = static_cast<long double>(y2) - y1;
    if (w <= 0 || h <= 0)
        return;
    // Is the centre of pixel (x, y) of the box inside the ellipse? In units where the
    // box is w x h: ((2x+1-w)/w)^2 + ((2y+1-h)/h)^2 <= 1, multiplied out to stay exact.
    auto inside = [&](long double x, long double y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        long double const a = (2 * x + 1 - w) * h;
        long double const b = (2 * y + 1 - h) * w;
        return a * a + b * b <= w * w * h * h;
    };

    gfx::PixelView const v = m_bitmap.view();
    TRect const c = TRect{x1, y1, x2, y2}.intersect(v.bounds());
    gfx::Pixel const pen = gfx::to_pixel(m_pen.Color);
    gfx::Pixel const brush = gfx::to_pixel(m_brush.Color);
    for (int py = c.Top; py < c.Bottom; ++py) {
        for (int px = c.Left; px < c.Right; ++px) {
            long double const x = static_cast<long double>(px) - x1;
            long double const y = static_cast<long double>(py) - y1;
            if (!inside(x, y))
                continue;
            bool const rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            v.row(py)[px] = rim ? pen : brush;
        }
    }
    changed();
}
