// What a click draws: wissen, then the curve of T and the dot pairs, on Image1's canvas,
// reached through Form1 as the rest of the unit does. Every coordinate is the one extended
// precision gives; curve_row reaches some of them by a cheaper road.
#include "plot/plot.h"

#include <cmath>

#include "app/unit1.h"
#include "plot/constants.h"

std::int32_t xmax = 0;
std::int32_t ymax = 0;
std::int32_t npoints = 55;

using plot::pi;

int round_to_pixel(long double v) {
    return static_cast<int>(std::lrint(v));
}

int curve_row(double x) {
    // T's extended tangent costs about a hundred nanoseconds, seven times the double one,
    // which is within a few units in the last place of it (under 1e-15 here). The row is
    // estimated in doubles, whose own rounding adds under 3e-16 per unit of ymax. Where the
    // estimate lies within half a pixel, less twice a slack a thousand times those errors,
    // of its nearest row, T's exact value rounds to that row too; elsewhere T decides.
    constexpr double slack = 1e-12;
    if (x > 0 && static_cast<long double>(x) < plot::half_pi) {
        double const v = (1.0 - x / std::tan(x)) * ymax;
        long const row = std::lrint(v);
        if (std::fabs(v - static_cast<double>(row)) < 0.5 - (2 * slack * (std::fabs(static_cast<double>(ymax)) + 1)))
            return static_cast<int>(row);
    }
    return round_to_pixel((1.0L - T(x)) * ymax);
}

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

    // The curve: one segment per pixel column, from the bottom-left corner.
    canvas->MoveTo(0, ymax);
    for (std::int32_t i = 1; i <= xmax; ++i) {
        int const y = curve_row(static_cast<double>(column_x(i, xmax)));
        canvas->LineTo(i, y);
    }

    // The dots: red at T(xj) / (j pi), then blue at 1 / (j pi), in the curve's column for xj.
    for (std::int32_t j = 1; j <= npoints; ++j) {
        long double const xj = j * pi / npoints;
        auto const px = static_cast<double>(xj * xmax / plot::x_range);
        int const c = round_to_pixel(px);
        int const yr = round_to_pixel((1 - T(static_cast<double>(xj)) / (j * pi)) * ymax);
        canvas->Brush->Color = clRed;
        canvas->Ellipse(c - 2, yr - 2, c + 2, yr + 2);
        int const yb = round_to_pixel((1 - 1 / (j * pi)) * ymax);
        canvas->Brush->Color = clBlue;
        canvas->Ellipse(c - 2, yb - 2, c + 2, yb + 2);
    }
}
