// Our canvas against GDI itself: the program's own click handler draws on an image whose canvas
// records each call it gets (FillRect, MoveTo, LineTo and Ellipse with their arguments, and the
// brush and pen in force); replayed through GDI's FillRect, MoveToEx/LineTo and Ellipse on a DIB
// section of the bitmap's size, the record must give the pixels the program drew.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/headless/program.h"
#include "tests/headless/recorded_calls.h"
#include "ui/gfx/canvas.h"

namespace {

std::vector<gfx::Pixel> through_canvas(int bw, int bh, const std::vector<Call>& calls) {
    TBitmap bm(bw, bh);
    TCanvas canvas(bm);
    for (Call const& k : calls) {
        canvas.Brush->Color = k.brush;
        canvas.Pen->Color = k.pen;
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
// are; each pen solid and one pixel wide, as ours.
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
    auto const rgb = [](TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); };
    auto const brush_of = [&](TColor c) { return CreateSolidBrush(rgb(c)); };
    HBRUSH const white_brush = brush_of(clWhite);
    RECT const whole{0, 0, bw, bh};
    FillRect(dc, &whole, white_brush);
    // A pen made whenever the colour changes; the DC's own put back at the end.
    HPEN pen = CreatePen(PS_SOLID, 1, rgb(clBlack));
    TColor pen_colour = clBlack;
    HGDIOBJ const old_pen = SelectObject(dc, pen);
    for (Call const& k : calls) {
        if (k.pen != pen_colour) {
            HPEN const next = CreatePen(PS_SOLID, 1, rgb(k.pen));
            SelectObject(dc, next);
            DeleteObject(pen);
            pen = next;
            pen_colour = k.pen;
        }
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
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old);
    DeleteObject(white_brush);
    DeleteObject(dib);
    DeleteDC(dc);
    return out;
}

// "" or the first pixel where they differ, each side named by its label.
std::string first_pixel_difference(const std::vector<gfx::Pixel>& a, const char* a_label,
                                   const std::vector<gfx::Pixel>& b, const char* b_label, int bw) {
    if (a.size() != b.size())
        return "sizes differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            char text[128];
            std::snprintf(text, sizeof text, "(%d, %d): %s 0x%06X, %s 0x%06X", static_cast<int>(i % bw),
                          static_cast<int>(i / bw), a_label, a[i], b_label, b[i]);
            return text;
        }
    }
    return "";
}

// The image at the first click, which makes the bitmap, and at a second click, if any.
struct Case {
    int bitmap_w, bitmap_h;
    int image_w, image_h;
};

class GdiClick : public Program, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(GdiClick, TheHandlersRecordedCallsGiveItsPixelsThroughGdi) {
    Case const c = GetParam();
    bool const again = c.image_w != c.bitmap_w || c.image_h != c.bitmap_h;
    std::vector<Burst> steps{resize(c.bitmap_w, c.bitmap_h), click(0, 0)};
    if (again)
        steps.insert(steps.end(), {resize(c.image_w, c.image_h), click(0, 0)});
    Recorder recorder;
    run(steps, [&] { record_clicks(recorder); });
    ASSERT_EQ(recorder.clicks, again ? 2 : 1);
    EXPECT_FALSE(recorder.wrote_text);

    TBitmap const& bm = bitmap();
    ASSERT_EQ(bm.Width(), c.bitmap_w);
    ASSERT_EQ(bm.Height(), c.bitmap_h);
    std::vector<gfx::Pixel> drawn;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            drawn.push_back(bm.pixel(x, y) & 0xFFFFFFu);
    // The record is the whole drawing: replayed on a fresh canvas it gives the program's bitmap.
    EXPECT_EQ(first_pixel_difference(through_canvas(c.bitmap_w, c.bitmap_h, recorder.calls), "replayed", drawn, "drawn",
                                     c.bitmap_w),
              "");
    auto const gdi = through_gdi(c.bitmap_w, c.bitmap_h, recorder.calls);
    ASSERT_FALSE(gdi.empty()) << "no DIB section of " << c.bitmap_w << "x" << c.bitmap_h;
    EXPECT_EQ(first_pixel_difference(drawn, "ours", gdi, "GDI", c.bitmap_w), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, GdiClick,
                         ::testing::Values(Case{862, 720, 862, 720},  // designed
                                           Case{1, 1, 1, 1}, Case{2, 2, 2, 2}, Case{3, 3, 3, 3},
                                           Case{5, 4, 5, 4},  // tiny
                                           Case{1, 600, 1, 600}, Case{4, 500, 4, 500}, Case{1300, 1, 1300, 1},
                                           Case{900, 3, 900, 3},          // narrow, flat
                                           Case{2400, 1800, 2400, 1800},  // large
                                           Case{862, 720, 1100, 900}, Case{862, 720, 400, 300},
                                           Case{400, 300, 3, 700}),  // later clicks
                         [](const ::testing::TestParamInfo<Case>& info) {
                             Case const& c = info.param;
                             return std::to_string(c.bitmap_w) + "x" + std::to_string(c.bitmap_h) + "_then_" +
                                    std::to_string(c.image_w) + "x" + std::to_string(c.image_h);
                         });
