// Our canvas against GDI itself: one click's drawing calls made through GDI's FillRect,
// MoveToEx/LineTo and Ellipse on a DIB section, and through TCanvas on a TBitmap of the same
// size, must give the same pixels; and those calls must be the ones the click handler makes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plot/pixels.h"
#include "plot/plot.h"
#include "tests/headless/program.h"
#include "ui/gfx/canvas.h"

namespace {

struct Call {
    enum class Kind { Fill, Move, Line, Ellipse } kind;
    int a = 0, b = 0, c = 0, d = 0;
    TColor brush = clWhite;
};

// The calls one click makes on an image of w x h, worked out from the plot's own rules.
std::vector<Call> click_calls(int w, int h) {
    std::int32_t const xm = w - 1;
    std::int32_t const ym = h - 1;
    std::vector<Call> calls{{Call::Kind::Fill, 0, 0, xm, ym, clWhite}, {Call::Kind::Move, 0, ym}};
    for (std::int32_t i = 1; i <= xm; ++i)
        calls.push_back({Call::Kind::Line, i, plot::curve_row(i, xm, ym)});
    for (std::int32_t j = 1; j <= npoints; ++j) {
        int const c = plot::dot_column(j, npoints, xm);
        int const yr = plot::red_row(j, npoints, ym);
        int const yb = plot::blue_row(j, ym);
        calls.push_back({Call::Kind::Ellipse, c - 2, yr - 2, c + 2, yr + 2, clRed});
        calls.push_back({Call::Kind::Ellipse, c - 2, yb - 2, c + 2, yb + 2, clBlue});
    }
    return calls;
}

std::vector<gfx::Pixel> through_canvas(int bw, int bh, const std::vector<Call>& calls) {
    TBitmap bm(bw, bh);
    TCanvas canvas(bm);
    for (Call const& k : calls) {
        canvas.Brush->Color = k.brush;
        switch (k.kind) {
        case Call::Kind::Fill: canvas.FillRect({k.a, k.b, k.c, k.d}); break;
        case Call::Kind::Move: canvas.MoveTo(k.a, k.b); break;
        case Call::Kind::Line: canvas.LineTo(k.a, k.b); break;
        case Call::Kind::Ellipse: canvas.Ellipse(k.a, k.b, k.c, k.d); break;
        }
    }
    std::vector<gfx::Pixel> out;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            out.push_back(bm.pixel(x, y) & 0xFFFFFFu);
    return out;
}

// The same calls through GDI on a top-down 32-bit DIB section, created white as our bitmaps
// are; the pen is GDI's default, black and one pixel wide.
std::vector<gfx::Pixel> through_gdi(int bw, int bh, const std::vector<Call>& calls) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bw;
    bi.bmiHeader.biHeight = -bh;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC const dc = CreateCompatibleDC(nullptr);
    HBITMAP const dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || dib == nullptr || bits == nullptr)
        return {};
    HGDIOBJ const old = SelectObject(dc, dib);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    auto const brush_of = [](TColor c) { return CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(c))); };
    HBRUSH const white_brush = brush_of(clWhite);
    RECT const whole{0, 0, bw, bh};
    FillRect(dc, &whole, white_brush);
    for (Call const& k : calls) {
        switch (k.kind) {
        case Call::Kind::Fill: {
            RECT const r{k.a, k.b, k.c, k.d};
            HBRUSH const b = brush_of(k.brush);
            FillRect(dc, &r, b);
            DeleteObject(b);
            break;
        }
        case Call::Kind::Move: MoveToEx(dc, k.a, k.b, nullptr); break;
        case Call::Kind::Line: LineTo(dc, k.a, k.b); break;
        case Call::Kind::Ellipse: {
            HBRUSH const b = brush_of(k.brush);
            HGDIOBJ const before = SelectObject(dc, b);
            Ellipse(dc, k.a, k.b, k.c, k.d);
            SelectObject(dc, before);
            DeleteObject(b);
            break;
        }
        }
    }
    GdiFlush();
    auto const* p = static_cast<const std::uint32_t*>(bits);
    std::vector<gfx::Pixel> out(p, p + (static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh)));
    for (auto& px : out)
        px &= 0xFFFFFFu;
    SelectObject(dc, old);
    DeleteObject(white_brush);
    DeleteObject(dib);
    DeleteDC(dc);
    return out;
}

// "" or the first pixel where they differ.
std::string first_difference(const std::vector<gfx::Pixel>& ours, const std::vector<gfx::Pixel>& gdi, int bw) {
    if (ours.size() != gdi.size())
        return "sizes differ: " + std::to_string(ours.size()) + " vs " + std::to_string(gdi.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != gdi[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%d, %d): ours 0x%06X, GDI 0x%06X", static_cast<int>(i % bw),
                          static_cast<int>(i / bw), ours[i], gdi[i]);
            return text;
        }
    }
    return "";
}

}  // namespace

TEST(Gdi, OneClicksCallsGiveTheSamePixelsThroughGdiAndOurCanvas) {
    struct Case {
        int bitmap_w, bitmap_h;  // the bitmap, made at the first click
        int image_w, image_h;    // the image at this click
    };
    Case const cases[] = {
        {862, 720, 862, 720},  // designed
        {1, 1, 1, 1},
        {2, 2, 2, 2},
        {3, 3, 3, 3},
        {5, 4, 5, 4},  // tiny
        {1, 600, 1, 600},
        {4, 500, 4, 500},
        {1300, 1, 1300, 1},
        {900, 3, 900, 3},          // narrow, flat
        {2400, 1800, 2400, 1800},  // large
        {862, 720, 1100, 900},
        {862, 720, 400, 300},
        {400, 300, 3, 700},  // later clicks
    };
    for (Case const& c : cases) {
        auto const calls = click_calls(c.image_w, c.image_h);
        auto const gdi = through_gdi(c.bitmap_w, c.bitmap_h, calls);
        ASSERT_FALSE(gdi.empty()) << "no DIB section of " << c.bitmap_w << "x" << c.bitmap_h;
        EXPECT_EQ(first_difference(through_canvas(c.bitmap_w, c.bitmap_h, calls), gdi, c.bitmap_w), "")
            << "bitmap " << c.bitmap_w << "x" << c.bitmap_h << ", image " << c.image_w << "x" << c.image_h;
    }
}

// The calls above are the handler's own: replayed on our canvas they give the bitmap the
// program itself draws, at the first click and at a later one of another size.
TEST_F(Program, TheComparedCallsAreTheOnesTheClickMakes) {
    run({click(5, 5), resize(1100, 900), click(5, 5)});
    TBitmap const& bm = bitmap();
    std::vector<gfx::Pixel> drawn;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            drawn.push_back(bm.pixel(x, y) & 0xFFFFFFu);
    auto calls = click_calls(862, 720);
    auto const second = click_calls(1100, 900);
    calls.insert(calls.end(), second.begin(), second.end());
    EXPECT_EQ(first_difference(through_canvas(862, 720, calls), drawn, 862), "");
}
