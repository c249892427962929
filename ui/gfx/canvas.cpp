// The pixel rules of TCanvas: fills, lines and ellipses, each clipped to the bitmap.
#include "ui/gfx/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// At step k of n along a line whose minor extent is d, the minor coordinate's offset is
// d * k / n rounded to nearest, ties to the smaller value: ceil(d*k/n - 1/2), which is
// -floor((n - 2dk) / 2n). With |d| <= n < 2^32 and k < n, |d| * k fits 64 unsigned bits,
// while 2dk as a signed number may not: the quotient is found from d*k = Q*n + R instead,
// which needs no wider integer on any target.
struct Offset {
    std::int64_t q;  // floor((n - 2dk) / 2n)
    std::int64_t r;  // (n - 2dk) - 2n * q, in [0, 2n)
};

Offset offset_at(std::int64_t d, std::int64_t n, std::int64_t k) {
    auto const p = static_cast<std::uint64_t>(d < 0 ? -d : d) * static_cast<std::uint64_t>(k);
    auto const un = static_cast<std::uint64_t>(n);
    // Q = floor(dk / n), R = dk - Q*n in [0, n).
    auto q = static_cast<std::int64_t>(p / un);
    auto r = static_cast<std::int64_t>(p % un);
    if (d < 0) {
        q = -q;
        if (r != 0) {
            q -= 1;
            r = n - r;
        }
    }
    // (n - 2dk) / 2n = -Q + (n - 2R) / 2n, and (n - 2R) / 2n lies in (-1/2, 1/2].
    if (2 * r > n)
        return {-q - 1, n - 2 * r + 2 * n};
    return {-q, n - 2 * r};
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

// A line as LineTo walks it: n steps along the major axis in direction s, d the minor extent.
struct Line {
    bool x_major;
    std::int64_t x0, y0;
    int s;
    std::int64_t d, n;
};

// Paints steps first .. last-1 of the line, those inside the bitmap. The minor offset is
// -floor((n - 2dk) / 2n): found once by division, then carried from step to step as
// quotient q and remainder r in [0, 2n). Since |d| <= n, one step moves r by at most 2n,
// so one correction keeps it in range. True when it painted a pixel.
bool walk(const gfx::PixelView& v, gfx::Pixel pen, const Line& l, std::int64_t first, std::int64_t last) {
    std::int64_t const two_n = 2 * l.n;
    std::int64_t const two_d = 2 * l.d;
    // From the start pixel (first == 0), n / 2n is 0 remainder n: no division at all.
    std::int64_t q = 0;
    std::int64_t r = l.n;
    bool painted = false;
    if (first != 0) {
        Offset const o = offset_at(l.d, l.n, first);
        q = o.q;
        r = o.r;
    }
    for (std::int64_t k = first; k < last; ++k) {
        std::int64_t const px = l.x_major ? l.x0 + l.s * k : l.x0 - q;
        std::int64_t const py = l.x_major ? l.y0 - q : l.y0 + l.s * k;
        if (px >= 0 && px < v.width && py >= 0 && py < v.height) {
            v.row(static_cast<int>(py))[px] = pen;
            painted = true;
        }
        r -= two_d;
        if (r < 0) {
            r += two_n;
            --q;
        } else if (r >= two_n) {
            r -= two_n;
            ++q;
        }
    }
    return painted;
}

}  // namespace

TCanvas::TCanvas(TBitmap& bitmap) : m_bitmap(bitmap) {}

void TCanvas::changed() const {
    if (OnChange)
        OnChange();
}

void TCanvas::FillRect(const TRect& r) {
    if (Observer != nullptr)
        Observer->fill_rect(*this, r);
    gfx::PixelView const v = m_bitmap.view();
    if (r.intersect(v.bounds()).empty())
        return;
    v.fill(r, gfx::to_pixel(m_brush.Color));
    changed();
}

void TCanvas::MoveTo(int x, int y) {
    if (Observer != nullptr)
        Observer->move_to(*this, x, y);
    m_x = x;
    m_y = y;
}

void TCanvas::LineTo(int x, int y) {
    if (Observer != nullptr)
        Observer->line_to(*this, x, y);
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
    m_x = x;
    m_y = y;
    if (first < last && walk(v, pen, Line{x_major, x0, y0, s, x_major ? dy : dx, n}, first, last))
        changed();
}

namespace {

// The pixels of the ellipse inscribed in a w x h box at (x1, y1), clipped to `c`. Is the centre
// of pixel (x, y) of the box inside? In units where the box is w x h:
// ((2x+1-w)/w)^2 + ((2y+1-h)/h)^2 <= 1, multiplied out to stay exact in Num. True when it
// painted a pixel.
template <class Num>
bool paint_ellipse(const gfx::PixelView& v, TRect c, int x1, int y1, Num w, Num h, gfx::Pixel pen, gfx::Pixel brush) {
    auto inside = [&](Num x, Num y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        Num const a = (2 * x + 1 - w) * h;
        Num const b = (2 * y + 1 - h) * w;
        return a * a + b * b <= w * w * h * h;
    };
    bool painted = false;
    for (int py = c.Top; py < c.Bottom; ++py) {
        for (int px = c.Left; px < c.Right; ++px) {
            Num const x = static_cast<Num>(px) - x1;
            Num const y = static_cast<Num>(py) - y1;
            if (!inside(x, y))
                continue;
            bool const rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            v.row(py)[px] = rim ? pen : brush;
            painted = true;
        }
    }
    return painted;
}

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (Observer != nullptr)
        Observer->ellipse(*this, x1, y1, x2, y2);
    std::int64_t const w = std::int64_t{x2} - x1;
    std::int64_t const h = std::int64_t{y2} - y1;
    if (w <= 0 || h <= 0)
        return;
    gfx::PixelView const v = m_bitmap.view();
    TRect const c = TRect{x1, y1, x2, y2}.intersect(v.bounds());
    gfx::Pixel const pen = gfx::to_pixel(m_pen.Color);
    gfx::Pixel const brush = gfx::to_pixel(m_brush.Color);
    // Up to 2^15 a side every product fits 64-bit integers, the fast case (dots, for one);
    // larger boxes take extended precision, exact while the products fit its 64-bit mantissa.
    constexpr std::int64_t small = std::int64_t{1} << 15;
    bool const painted = w <= small && h <= small
                             ? paint_ellipse<std::int64_t>(v, c, x1, y1, w, h, pen, brush)
                             : paint_ellipse<long double>(v, c, x1, y1, static_cast<long double>(w),
                                                          static_cast<long double>(h), pen, brush);
    if (painted)
        changed();
}

namespace {

// The font's zoom as TextOut applies it.
std::int64_t zoom_of(const TCanvasFont& font) {
    return std::clamp(font.Zoom, 1, gfx::max_zoom);
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view text) {
    if (Observer != nullptr)
        Observer->text_out(*this, x, y, text);
    const gfx::BitmapFont* const face = m_font.Face;
    if (face == nullptr || face->width <= 0)
        return;
    gfx::PixelView const v = m_bitmap.view();
    gfx::Pixel const ink = gfx::to_pixel(m_font.Color);
    std::int64_t const k = zoom_of(m_font);
    std::int64_t const cell_width = face->width * k;
    // Rows of the zoomed cell inside the bitmap; 64 bits, so a far-off x cannot wrap around.
    std::int64_t const top = std::max<std::int64_t>(0, -std::int64_t{y});
    std::int64_t const bottom = std::min<std::int64_t>(face->height * k, std::int64_t{v.height} - y);
    bool painted = false;
    for (std::int64_t left = x; !text.empty() && left < v.width; left += cell_width) {
        char32_t const c = gfx::next_code_point(text);
        if (left + cell_width <= 0 || top >= bottom)
            continue;
        const std::uint8_t* const g = face->glyph_or_replacement(c);
        if (g == nullptr)
            continue;
        std::int64_t const first = std::max<std::int64_t>(0, -left);
        std::int64_t const last = std::min<std::int64_t>(cell_width, std::int64_t{v.width} - left);
        for (std::int64_t cy = top; cy < bottom; ++cy) {
            const std::uint8_t* const bits = g + static_cast<std::ptrdiff_t>(cy / k) * face->row_bytes();
            gfx::Pixel* const row = v.row(static_cast<int>(y + cy));
            for (std::int64_t cx = first; cx < last; ++cx) {
                std::int64_t const gx = cx / k;
                if ((bits[gx / 8] & (0x80u >> (gx % 8))) == 0)
                    continue;
                row[left + cx] = ink;
                painted = true;
            }
        }
    }
    if (painted)
        changed();
}

int TCanvas::TextWidth(std::string_view text) const {
    if (m_font.Face == nullptr)
        return 0;
    std::int64_t const w = std::int64_t{gfx::code_points(text)} * m_font.Face->width * zoom_of(m_font);
    return static_cast<int>(std::min<std::int64_t>(w, std::numeric_limits<int>::max()));
}

int TCanvas::TextHeight() const {
    return m_font.Face == nullptr ? 0 : m_font.Face->height * static_cast<int>(zoom_of(m_font));
}
