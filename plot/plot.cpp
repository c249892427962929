// What a click draws: wissen, then the curve of T and the dot pairs, on Image1's canvas,
// reached through Form1 as the rest of the unit does. Every coordinate is the one the design's
// extended precision gives, from the rounding sites of pixels.h.
#include "plot/plot.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "app/unit1.h"
#include "plot/pixels.h"

std::int32_t xmax = 0;
std::int32_t ymax = 0;
std::int32_t npoints = 55;

void wissen() {
    xmax = Form1->Image1->Width - 1;
    ymax = Form1->Image1->Height - 1;
    TCanvas* const canvas = Form1->Image1->Canvas();
    canvas->Brush->Color = clWhite;
    canvas->FillRect(TRect{0, 0, xmax, ymax});
}

// A member by its fixed shape, though it reaches the image through Form1 as the unit does.
void TForm1::tekenen(TObject* /*Sender*/) {  // NOLINT(readability-convert-member-functions-to-static)
    wissen();
    TCanvas* const canvas = Form1->Image1->Canvas();

    // The curve: one segment per pixel column, from the bottom-left corner, its rows worked
    // out a block of columns at a time.
    canvas->MoveTo(0, ymax);
    std::array<int, 256> rows{};
    for (std::int64_t i = 1; i <= xmax; i += std::ssize(rows)) {
        auto const n = static_cast<std::size_t>(std::min<std::int64_t>(std::ssize(rows), xmax - i + 1));
        plot::curve_rows(static_cast<std::int32_t>(i), xmax, ymax, std::span(rows).first(n));
        for (std::size_t k = 0; k < n; ++k)
            canvas->LineTo(static_cast<int>(i + static_cast<std::int64_t>(k)), rows[k]);
    }

    // The dots: red at T(xj) / (j pi), then blue at 1 / (j pi), in the curve's column for xj.
    for (std::int32_t j = 1; j <= npoints; ++j) {
        int const c = plot::dot_column(j, npoints, xmax);
        int const yr = plot::red_row(j, npoints, ymax);
        canvas->Brush->Color = clRed;
        canvas->Ellipse(c - 2, yr - 2, c + 2, yr + 2);
        int const yb = plot::blue_row(j, ymax);
        canvas->Brush->Color = clBlue;
        canvas->Ellipse(c - 2, yb - 2, c + 2, yb + 2);
    }
}
