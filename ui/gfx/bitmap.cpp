// Fills and copies on pixel views; bitmap allocation.
#include "ui/gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gfx {

void PixelView::fill(TRect r, Pixel p) const {
    TRect const c = r.intersect(bounds());
    if (c.empty())
        return;
    for (int y = c.Top; y < c.Bottom; ++y)
        std::fill(row(y) + c.Left, row(y) + c.Right, p);
}

void PixelView::copy_from(const PixelView& src, int x, int y, TRect clip) const {
    TRect const c = TRect{x, y, x + src.width, y + src.height}.intersect(bounds()).intersect(clip);
    if (c.empty())
        return;
    auto const bytes = static_cast<std::size_t>(c.Right - c.Left) * sizeof(Pixel);
    for (int yy = c.Top; yy < c.Bottom; ++yy)
        std::memcpy(row(yy) + c.Left, src.row(yy - y) + (c.Left - x), bytes);
}

}  // namespace gfx

TBitmap::TBitmap(int width, int height)
    : m_width(width > 0 && height > 0 ? width : 0), m_height(m_width > 0 ? height : 0) {
    auto const n = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    // Allocated without throwing, then reported as std::bad_alloc: a request too large for
    // memory is an ordinary outcome here (a huge window), and so it stays one under sanitizers.
    m_pixels.reset(new (std::nothrow) gfx::Pixel[n]);
    if (m_pixels == nullptr)
        throw std::bad_alloc();
    std::fill_n(m_pixels.get(), n, gfx::to_pixel(clWhite));
}
