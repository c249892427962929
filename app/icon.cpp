// The program's icon, drawn at each size by TCanvas with whole-pixel line widths, so that no
// size is a blur or a blow-up of another; compiled in, so that the program reads no file for it.
#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>
#include <utility>

#include "ui/gfx/canvas.h"

namespace app {

namespace {

constexpr auto dark_grey = static_cast<TColor>(0x808080);

// Where a pair of dots stands, as fractions of the plot's width and height.
struct Pair {
    double x;
    double blue;
    double red;
};
// Three pairs where there is room for them, two on the smallest sheets.
constexpr Pair roomy[] = {{0.10, 0.46, 0.72}, {0.35, 0.63, 0.85}, {0.56, 0.71, 0.93}};
constexpr Pair small[] = {{0.10, 0.50, 0.85}, {0.40, 0.70, 0.95}};

// The curve's value at a fraction u of the plot's width: x / tan x over 0 <= x <= 0.6 pi, 1 at
// 0 and 0 from pi / 2 on, as the program's own plot shows it.
double curve(double u) {
    double const x = u * 0.6 * std::numbers::pi;
    if (x <= 0)
        return 1;
    return x < std::numbers::pi / 2 ? x / std::tan(x) : 0;
}

int nearest(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

std::vector<gfx::Pixel> draw_icon(int size) {
    if (size < 16)
        throw std::invalid_argument("the icon is drawn at 16 pixels or more");
    int const w = std::max(1, (size + 16) / 32);
    TBitmap bitmap(size, size);
    bitmap.view().fill({0, 0, size, size}, 0);
    TCanvas canvas(bitmap);

    // The sheet's shadow, the sheet with its border.
    int const sheet = size - (3 * w);
    canvas.Brush->Color = dark_grey;
    canvas.FillRect({2 * w, 2 * w, 2 * w + sheet, 2 * w + sheet});
    canvas.Brush->Color = clBlack;
    canvas.FillRect({w, w, w + sheet, w + sheet});
    canvas.Brush->Color = clWhite;
    canvas.FillRect({2 * w, 2 * w, sheet, sheet});

    // The plot inside the border, a line's width off it; (left, top) is T = 1 at x = 0, and
    // the bottom row T = 0. A pen w wide is w x w passes of the 1-pixel pen, each shifted.
    int const left = 3 * w;
    int const top = 3 * w;
    int const right = sheet - w - w;   // the last column a line starts in
    int const bottom = sheet - w - w;  // the last row a line starts in
    int const columns = (right - left) / w;
    auto const point = [&](int i) {
        double const u = static_cast<double>(i) / columns;
        return std::pair{left + nearest(u * (right - left)), top + nearest((1 - curve(u)) * (bottom - top))};
    };
    canvas.Brush->Color = clBlack;
    for (int dy = 0; dy < w; ++dy) {
        for (int dx = 0; dx < w; ++dx) {
            auto const [x0, y0] = point(0);
            canvas.MoveTo(x0 + dx, y0 + dy);
            for (int i = 1; i <= columns; ++i) {
                auto const [x, y] = point(i);
                canvas.LineTo(x + dx, y + dy);
            }
        }
    }
    auto const [xe, ye] = point(columns);
    canvas.FillRect({xe, ye, xe + w, ye + w});  // the end point, which LineTo leaves out

    // The dots: a black disc, and inside it one of the colour whose own outline is black, so
    // that the outline is w wide. Below 24 pixels, where an outline would leave no colour, two
    // pairs of 2 x 2 squares of colour alone.
    bool const tiny = size < 24;
    int const d = tiny ? 2 : std::max(4, nearest(size / 8.0));
    auto const dot = [&](double fx, double fy, TColor colour) {
        int const x = left + nearest(fx * (right + w - left)) - (d / 2);
        int const y = top + nearest(fy * (bottom + w - top)) - (d / 2);
        canvas.Brush->Color = tiny ? colour : clBlack;
        if (tiny) {
            canvas.FillRect({x, y, x + d, y + d});
            return;
        }
        canvas.Ellipse(x, y, x + d, y + d);
        canvas.Brush->Color = colour;
        canvas.Ellipse(x + w - 1, y + w - 1, x + d - w + 1, y + d - w + 1);
    };
    for (Pair const& p : tiny ? std::span<const Pair>(small) : std::span<const Pair>(roomy)) {
        dot(p.x, p.blue, clBlue);
        dot(p.x, p.red, clRed);
    }
    gfx::PixelView const v = bitmap.view();
    std::vector<gfx::Pixel> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        pixels.insert(pixels.end(), v.row(y), v.row(y) + size);
    return pixels;
}

gfx::ConstPixelView icon() {
    static std::vector<gfx::Pixel> const pixels = draw_icon(icon_size);
    return {pixels.data(), icon_size, icon_size, icon_size};
}

std::vector<unsigned char> icon_rgba(int size) {
    std::vector<gfx::Pixel> const pixels = draw_icon(size);
    std::vector<unsigned char> out;
    out.reserve(pixels.size() * 4);
    for (gfx::Pixel const p : pixels)
        out.insert(out.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                               static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
    return out;
}

}  // namespace app
