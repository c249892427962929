// The plot a click draws, checked as pixels of the bitmap: at the designed size, at the
// degenerate sizes, and across size changes between clicks.
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "plot/pixels.h"
#include "tests/headless/program.h"
#include "tests/headless/recorded_calls.h"

namespace {

// Pixel colours of a bitmap by name, for messages.
char name_of(gfx::Pixel p) {
    return p == white ? 'W' : p == black ? 'K' : p == red ? 'R' : p == blue ? 'B' : '?';
}

// What a click on an image of w x h asks of the canvas: wissen's white fill, the curve from the
// bottom-left corner, one segment per column to the row its rounding site gives, then each
// pair's red and blue 4 x 4 dot.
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

// The image's size at each click.
using Clicks = std::vector<std::pair<int, int>>;
class ClickCalls : public Program, public ::testing::WithParamInterface<Clicks> {};

}  // namespace

TEST_P(ClickCalls, AreWissenTheCurveAndTheDotsAtTheirRoundingSites) {
    std::vector<Burst> steps;
    std::vector<Call> want;
    for (auto const& [w, h] : GetParam()) {
        steps.insert(steps.end(), {resize(w, h), click(0, 0)});
        auto const calls = click_calls(w, h);
        want.insert(want.end(), calls.begin(), calls.end());
    }
    Recorder recorder;
    run(steps, [&] { record_clicks(recorder); });
    ASSERT_EQ(recorder.clicks, std::ssize(GetParam()));
    EXPECT_FALSE(recorder.wrote_text);
    EXPECT_EQ(first_difference(recorder.calls, want), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClickCalls,
                         ::testing::Values(Clicks{{862, 720}, {1100, 900}},  // designed, then larger
                                           Clicks{{1, 1}}, Clicks{{1300, 1}}, Clicks{{3, 700}}, Clicks{{5, 4}}));

TEST_F(Program, AtTheDesignedSizeTheCurveRunsWhereTheRulesPutIt) {
    run({click(400, 300)});
    ASSERT_EQ(xmax, 861);
    ASSERT_EQ(ymax, 719);
    TBitmap const& bm = bitmap();
    ASSERT_EQ(bm.Width(), 862);
    ASSERT_EQ(bm.Height(), 720);

    // The first segment, (0, 719) to (1, 0), is steep: column 0 for its lower half,
    // column 1 above; (1, 0) is where the second segment starts.
    for (int y = 360; y <= 719; ++y)
        EXPECT_EQ(bm.pixel(0, y), black) << "y " << y;
    for (int y = 0; y <= 359; ++y)
        EXPECT_EQ(bm.pixel(1, y), black) << "y " << y;
    EXPECT_EQ(bm.pixel(0, 359), white);
    // Column 717's point is row 718; from column 718 on the curve lies on the bottom row.
    EXPECT_EQ(bm.pixel(717, 718), black);
    // The red dots of pairs 28 to 33 sit on it, their brush columns c-1 and c red.
    std::set<int> const red_columns{730, 731, 756, 757, 782, 783, 808, 809, 834, 835, 860};
    for (int x = 718; x <= 860; ++x)
        EXPECT_EQ(bm.pixel(x, 719), red_columns.contains(x) ? red : black) << "x " << x;
    // Every column but the last holds the curve: no gaps between segments.
    for (int x = 0; x < 861; ++x) {
        bool found = false;
        for (int y = 0; y <= 719 && !found; ++y)
            found = bm.pixel(x, y) == black;
        EXPECT_TRUE(found) << "column " << x;
    }
    // Nothing but the four colours, and the corners away from the curve are white.
    std::set<gfx::Pixel> seen;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 862; ++x)
            seen.insert(bm.pixel(x, y));
    EXPECT_EQ(seen, (std::set<gfx::Pixel>{white, black, red, blue}));
    EXPECT_EQ(bm.pixel(861, 0), white);
    EXPECT_EQ(bm.pixel(400, 100), white);
}

TEST_F(Program, AtTheDesignedSizeTheDotsSitAtTheirCentres) {
    run({click(1, 1)});
    TBitmap const& bm = bitmap();
    struct Pair {
        int j, column, red_row, blue_row;
    };
    for (Pair p : {Pair{1, 26, 490, 490},
                   {2, 52, 605, 605},
                   {10, 261, 699, 696},
                   {27, 704, 719, 711},
                   {28, 731, 719, 711},
                   {33, 861, 719, 712}}) {
        // The 2 x 2 brush centre of a dot centred on (c, r) is columns c-1..c, rows r-1..r;
        // its ring is black; where red and blue coincide, blue was drawn last.
        EXPECT_EQ(bm.pixel(p.column, p.blue_row), blue) << "j " << p.j;
        EXPECT_EQ(bm.pixel(p.column - 1, p.blue_row - 1), blue) << "j " << p.j;
        EXPECT_EQ(bm.pixel(p.column - 1, p.blue_row - 2), black) << "j " << p.j;
        if (p.red_row != p.blue_row) {
            EXPECT_EQ(bm.pixel(p.column, p.red_row), red) << "j " << p.j;
            EXPECT_EQ(bm.pixel(p.column - 1, p.red_row - 1), red) << "j " << p.j;
        }
    }
    // Pairs 1 and 2 coincide: no red is left near them.
    for (int x = 20; x < 60; ++x)
        for (int y = 480; y < 620; ++y)
            EXPECT_NE(bm.pixel(x, y), red) << x << "," << y;
}

TEST_F(Program, ASecondClickGivesTheIdenticalPicture) {
    run({click(5, 5)});
    std::vector<gfx::Pixel> const first = record.frame;
    run({click(5, 5), click(600, 600)});
    EXPECT_EQ(record.frame, first);
}

TEST_F(Program, OnePixelWideDrawsOnlyTheDotsOnColumnZero) {
    run({resize(1, 720), click(0, 10)});
    EXPECT_EQ(xmax, 0);
    EXPECT_EQ(ymax, 719);
    TBitmap const& bm = bitmap();
    ASSERT_EQ(bm.Width(), 1);
    // Column 0 is the brush column of every dot (centre column 0); no curve is drawn,
    // so the bottom-left pixel stays white unless a dot covers it.
    EXPECT_EQ(bm.pixel(0, 490), blue);  // pair 1's blue centre
    EXPECT_EQ(bm.pixel(0, 719), red);   // pairs with T = 0
    EXPECT_EQ(bm.pixel(0, 300), white);
}

TEST_F(Program, OnePixelHighPutsEverythingOnTheTopRow) {
    run({resize(862, 1), click(10, 0)});
    EXPECT_EQ(xmax, 861);
    EXPECT_EQ(ymax, 0);
    TBitmap const& bm = bitmap();
    // The fill paints nothing; the curve runs along row 0, the dots' lower brush row is row 0.
    EXPECT_EQ(bm.pixel(100, 0), black);
    EXPECT_EQ(bm.pixel(26, 0), blue);
    EXPECT_EQ(bm.pixel(704, 0), blue);
    EXPECT_EQ(bm.pixel(861, 0), blue);  // pair 33
}

TEST_F(Program, AnEmptyImageGetsNoClickAndDrawingOnItRaisesNothing) {
    run({resize(0, 0), click(0, 0)});
    EXPECT_EQ(Form1->Image1->Picture.Bitmap(), nullptr);  // no pixel to click on
    EXPECT_NO_THROW(Form1->tekenen(nullptr));
    EXPECT_EQ(xmax, -1);
    EXPECT_EQ(ymax, -1);
    EXPECT_EQ(bitmap().Width() * bitmap().Height(), 0);
}

TEST_F(Program, EnlargedAfterTheFirstClickThePlotIsCutOffAtTheFirstBitmap) {
    run({click(10, 10), resize(1000, 800), click(900, 750)});
    EXPECT_EQ(xmax, 999);
    EXPECT_EQ(ymax, 799);
    TBitmap const& bm = bitmap();
    EXPECT_EQ(bm.Width(), 862);
    EXPECT_EQ(bm.Height(), 720);
    // At the new scale pair 1 is centred on column round(999/33) = 30, blue row
    // round((1 - 1/pi) * 799) = 545; the curve starts up column 0 from row 799.
    EXPECT_EQ(bm.pixel(30, 545), blue);
    EXPECT_EQ(bm.pixel(0, 719), black);
    // On screen: the bitmap, and the form's colour beyond it.
    ASSERT_EQ(record.frame_width, 1000);
    EXPECT_EQ(screen(30, 545), blue);
    EXPECT_EQ(screen(862, 100), btnface);
    EXPECT_EQ(screen(100, 720), btnface);
    EXPECT_EQ(screen(999, 799), btnface);
    EXPECT_EQ(screen(861, 0), white);
    // Every pixel of the frame: the bitmap where it reaches, the form's colour elsewhere.
    int wrong = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            wrong += screen(x, y) != (x < 862 && y < 720 ? bm.pixel(x, y) : btnface) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Program, ShrunkTheOldDrawingStaysOutsideTheSmallerPlot) {
    run({click(10, 10), resize(400, 300), click(10, 10), resize(862, 720)});
    EXPECT_EQ(xmax, 399);
    EXPECT_EQ(ymax, 299);
    // Outside 400 x 300 the first picture is untouched: its curve and its dots.
    EXPECT_EQ(screen(717, 718), black);
    EXPECT_EQ(screen(731, 711), blue);
    EXPECT_EQ(screen(261, 699), red);
    // Inside, the small plot: pair 1 at column round(399/33) = 12, blue row round((1-1/pi)*299) = 204.
    EXPECT_EQ(screen(12, 204), blue);
    EXPECT_EQ(screen(0, 299), black);
}

TEST_F(Program, TheLastColumnAndRowAreNeverWiped) {
    // Pair 10's dots sit on column 261 at the designed size. Narrowed to 262 pixels,
    // column 261 becomes xmax: the old dots there stay, while column 260 is wiped.
    run({click(10, 10), resize(262, 720), click(10, 10)});
    EXPECT_EQ(xmax, 261);
    EXPECT_EQ(bitmap().pixel(261, 699), red);
    EXPECT_EQ(bitmap().pixel(261, 696), blue);
    EXPECT_EQ(bitmap().pixel(260, 699), white);
    EXPECT_EQ(bitmap().pixel(260, 696), white);

    // Made 700 high, row 699 becomes ymax: pair 10's red centre row keeps its red.
    run({click(10, 10), resize(862, 700), click(10, 10)});
    EXPECT_EQ(ymax, 699);
    EXPECT_EQ(bitmap().pixel(261, 699), red);
    EXPECT_EQ(bitmap().pixel(260, 699), red);
    EXPECT_EQ(bitmap().pixel(261, 698), white) << name_of(bitmap().pixel(261, 698));
}
