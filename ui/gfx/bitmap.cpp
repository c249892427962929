// Fills and copies on pixel views; bitmap allocation.
#include "ui/gfx/bitmap.h"

#include <algorithm>
#include <cstring>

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
    : m_width(std::max(width, 0) > 0 && height > 0 ? width : 0),
      m_height(m_width > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), gfx::to_pixel(clWhite)) {}
