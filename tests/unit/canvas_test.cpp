// The canvas's pixel rules: fills, lines and the small ellipse, each clipped to the bitmap,
// compared as ASCII art so that a failure prints the picture.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/unit/art.h"
#include "ui/gfx/canvas.h"

// Checks rectangles, bitmaps, pixel views and the canvas by drawing on small bitmaps and comparing
// the outcome, either as art() text against a hand-drawn picture or pixel by pixel against a rule
// worked out separately. The table-driven tests make a new bitmap and canvas for each case, so no
// paint or pen position carries over. Lines are checked both ways, with reference_line restating
// the rule in integers, and copies are checked by wrong_after_copy, which predicts each target
// pixel. The last tests listen through OnChange and Observer for what the canvas reports about its
// calls.
TEST(Rect, RightAndBottomAreExclusive) {
    TRect const r{1, 2, 4, 6};
    EXPECT_TRUE(r.contains(1, 2));
    EXPECT_TRUE(r.contains(3, 5));
    EXPECT_FALSE(r.contains(4, 5));
    EXPECT_FALSE(r.contains(3, 6));
    EXPECT_TRUE((TRect{2, 2, 2, 5}.empty()));
    EXPECT_TRUE((TRect{4, 2, 1, 5}.empty()));
}

TEST(Bitmap, StartsWhiteAndNonPositiveSizesAreEmpty) {
    TBitmap bm(3, 2);
    EXPECT_EQ(art(bm), rows({"...", "..."}));
    // Each pair has one side at zero or below, in either position. The check is on the product, so
    // it holds whichever side the bitmap reports as 0.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -3}}) {
        TBitmap empty(w, h);
        EXPECT_EQ(empty.Width() * empty.Height(), 0);
        TCanvas c(empty);
        c.FillRect({0, 0, 10, 10});
        c.MoveTo(0, 0);
        c.LineTo(5, 5);
        c.Ellipse(0, 0, 4, 4);  // all clipped away, no crash
    }
}

TEST(Bitmap, ASizeWhoseBytesPassTheAddressSpaceIsRefusedNotWrapped) {
    EXPECT_EQ(gfx::pixel_count(3, 2), 6u);
    EXPECT_EQ(gfx::pixel_count(0, 5), 0u);
    EXPECT_EQ(gfx::pixel_count(-3, 4), 0u);
    if constexpr (sizeof(std::size_t) == 4) {
        // 65536 x 65536 wraps to 0 in 32 bits, and 4 bytes a pixel wrap from 2^30 pixels on.
        EXPECT_FALSE(gfx::pixel_count(65536, 65536));
        EXPECT_FALSE(gfx::pixel_count(32768, 32768));
        // The largest square that still fits: 32767 x 32767 is 1073676289 pixels, or 4294705156
        // bytes at 4 each, just under 2^32.
        EXPECT_EQ(gfx::pixel_count(32767, 32767), std::size_t{32767} * 32767);
        EXPECT_THROW(TBitmap(65536, 65536), std::bad_alloc);
    } else {
        // Both products here pass a 32-bit int, so the count has to be widened before it is
        // multiplied, not after.
        EXPECT_EQ(gfx::pixel_count(65536, 65536), std::uint64_t{1} << 32);
        EXPECT_EQ(gfx::pixel_count(INT_MAX, INT_MAX), std::uint64_t{INT_MAX} * INT_MAX);
    }
}

TEST(Canvas, FillRectPaintsLeftAndTopButNotRightAndBottom) {
    struct Case {
        TRect r;
        std::string picture;
    };
    // The last case has sides of 2^32 - 1, which an int cannot hold, so a fill that measured the
    // rectangle before clipping it would overflow.
    Case const cases[] = {
        {{1, 1, 4, 3}, rows({".....", ".###.", ".###.", "....."})},
        {{2, 2, 3, 3}, rows({".....", ".....", "..#..", "....."})},    // 1 x 1
        {{2, 1, 2, 3}, rows({".....", ".....", ".....", "....."})},    // empty
        {{4, 3, 1, 1}, rows({".....", ".....", ".....", "....."})},    // reversed
        {{-5, -5, 2, 2}, rows({"##...", "##...", ".....", "....."})},  // partly off the top-left
        {{3, 2, 99, 99}, rows({".....", ".....", "...##", "...##"})},  // partly off the bottom-right
        {{5, 0, 9, 9}, rows({".....", ".....", ".....", "....."})},    // wholly outside
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, rows({"#####", "#####", "#####", "#####"})},
    };
    for (auto const& c : cases) {
        TBitmap bm(5, 4);
        TCanvas canvas(bm);
        canvas.Brush->Color = clBlack;
        canvas.FillRect(c.r);
        EXPECT_EQ(art(bm), c.picture) << "rect " << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
    }
}

// From (3, 3) to (5, 4) x is the major axis with 2 steps: step 0 paints (3, 3), and step 1 puts y
// at 3.5, a tie that goes to 3, so (4, 3) is painted and the end is not. Towards (5, 2) the tie is
// at 2.5 and goes to 2, so the same rule looks different going up and going down.
TEST(Canvas, LineToStepsTheMajorAxisExcludesTheEndAndBreaksTiesToTheSmallerCoordinate) {
    struct Case {
        int x0, y0, x1, y1;
        std::string picture;
    };
    // 7 x 7 bitmap; most lines start at the centre (3, 3) and end on a tie.
    Case const cases[] = {
        {3, 3, 5, 4, rows({".......", ".......", ".......", "...##..", ".......", ".......", "......."})},
        {3, 3, 5, 2, rows({".......", ".......", "....#..", "...#...", ".......", ".......", "......."})},
        {3, 3, 1, 4, rows({".......", ".......", ".......", "..##...", ".......", ".......", "......."})},
        {3, 3, 1, 2, rows({".......", ".......", "..#....", "...#...", ".......", ".......", "......."})},
        {3, 3, 4, 5, rows({".......", ".......", ".......", "...#...", "...#...", ".......", "......."})},
        {3, 3, 2, 5, rows({".......", ".......", ".......", "...#...", "..#....", ".......", "......."})},
        {3, 3, 4, 1, rows({".......", ".......", "...#...", "...#...", ".......", ".......", "......."})},
        {3, 3, 2, 1, rows({".......", ".......", "..#....", "...#...", ".......", ".......", "......."})},
        // horizontal, vertical, diagonal, a longer shallow one, zero length
        {0, 3, 6, 3, rows({".......", ".......", ".......", "######.", ".......", ".......", "......."})},
        {2, 6, 2, 0, rows({".......", "..#....", "..#....", "..#....", "..#....", "..#....", "..#...."})},
        {0, 0, 4, 4, rows({"#......", ".#.....", "..#....", "...#...", ".......", ".......", "......."})},
        {0, 0, 6, 3, rows({"##.....", "..##...", "....##.", ".......", ".......", ".......", "......."})},
        {3, 3, 3, 3, rows({".......", ".......", ".......", ".......", ".......", ".......", "......."})},
        // clipped: through the bitmap from far outside, and wholly outside
        {-100, 4, 100, 4, rows({".......", ".......", ".......", ".......", "#######", ".......", "......."})},
        {-9, -1, -1, -9, rows({".......", ".......", ".......", ".......", ".......", ".......", "......."})},
        {INT_MIN, 2, INT_MAX, 2, rows({".......", ".......", "#######", ".......", ".......", ".......", "......."})},
        // entering from half the int range away, where 2 * d * k passes 64 signed bits
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         rows({"#......", ".#.....", "..#....", "...#...", "....#..", ".....#.", "......#"})},
        {INT_MIN, 0, INT_MAX, 3, rows({".......", ".......", "#######", ".......", ".......", ".......", "......."})},
        {INT_MIN, 3, INT_MAX, 0, rows({".......", "#######", ".......", ".......", ".......", ".......", "......."})},
        {0, INT_MIN, 3, INT_MAX, rows({"..#....", "..#....", "..#....", "..#....", "..#....", "..#....", "..#...."})},
    };
    // The two shallow lines across the int range meet the bitmap just past halfway: at x = 0 the
    // step is 2^31 out of 2^32 - 1, so y has moved slightly more than 1.5. That rounds to row 2
    // when descending from 0 and to row 1 when climbing from 3.
    for (auto const& c : cases) {
        TBitmap bm(7, 7);
        TCanvas canvas(bm);
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(art(bm), c.picture) << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << "," << c.y1 << ")";
        // The pen lands on the requested end even if the line was clipped, lay wholly outside or
        // had zero length; a following LineTo starts from there.
        EXPECT_EQ(canvas.PenX(), c.x1);
        EXPECT_EQ(canvas.PenY(), c.y1);
    }
}

// The line rule straight from its statement, step by step: the minor coordinate is
// d * k / n rounded to nearest, ties to the smaller, that is ceil((2dk - n) / 2n).
std::set<std::pair<std::int64_t, std::int64_t>> reference_line(int w, int h, std::int64_t x0, std::int64_t y0,
                                                               std::int64_t x1, std::int64_t y1) {
    std::set<std::pair<std::int64_t, std::int64_t>> painted;
    std::int64_t const dx = x1 - x0;
    std::int64_t const dy = y1 - y0;
    // Equal distances count as x-major. The choice does not alter a diagonal, since both
    // coordinates then move by exactly one at each step.
    bool const x_major = std::llabs(dx) >= std::llabs(dy);
    // A zero-length line gives n = 0, so the loop below does not run, nothing is painted and the
    // division by 2 * n is not reached.
    std::int64_t const n = x_major ? std::llabs(dx) : std::llabs(dy);
    std::int64_t const d = x_major ? dy : dx;
    // C++ division truncates towards zero, so an inexact negative quotient needs one less: -1 / 4
    // gives 0 and becomes -1. This holds for a positive divisor, which 2 * n is inside the loop.
    auto const floor_div = [](std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); };
    for (std::int64_t k = 0; k < n; ++k) {
        std::int64_t const major = (x_major ? x0 : y0) + ((x_major ? dx : dy) < 0 ? -k : k);
        // Subtracting floor((n - 2dk) / 2n) is the same as adding ceil((2dk - n) / 2n). With n = 2
        // and k = 1, d = 1 gives floor(0 / 4) = 0 and the minor coordinate stays, while d = -1
        // gives floor(4 / 4) = 1 and it drops by one: both ties go to the smaller value.
        std::int64_t const minor = (x_major ? y0 : x0) - floor_div(n - 2 * d * k, 2 * n);
        std::int64_t const x = x_major ? major : minor;
        std::int64_t const y = x_major ? minor : major;
        // Clipping only discards finished pixels and does not shift the rest, which is what the
        // canvas has to match however it skips the hidden part of a line.
        if (x >= 0 && x < w && y >= 0 && y < h)
            painted.insert({x, y});
    }
    return painted;
}

TEST(Canvas, LongAndClippedLinesFollowTheRuleAtEveryStep) {
    int const w = 40;
    int const h = 30;
    // One start is inside, two are opposite corners and three are outside the bitmap. With 34
    // values of y1 and 66 of x1 for each, 13464 lines are compared.
    std::pair<int, int> const starts[] = {{20, 15}, {0, 0}, {39, 29}, {-50, 3}, {-1000, -700}, {5, 1000}};
    int wrong_lines = 0;
    for (auto [x0, y0] : starts) {
        for (int y1 = -35; y1 <= 65; y1 += 3) {
            for (int x1 = -45; x1 <= 85; x1 += 2) {
                // The comparison covers the whole bitmap, so it must hold this line's pixels
                // alone.
                TBitmap bm(w, h);
                TCanvas canvas(bm);
                canvas.MoveTo(x0, y0);
                canvas.LineTo(x1, y1);
                auto const want = reference_line(w, h, x0, y0, x1, y1);
                bool same = true;
                for (int y = 0; y < h && same; ++y)
                    for (int x = 0; x < w && same; ++x)
                        same = (bm.pixel(x, y) == gfx::to_pixel(clBlack)) == want.contains({x, y});
                // The counter moves only for a wrong line, because && skips the increment
                // otherwise. The first three are printed with their picture, and the total is
                // checked after the loops, so a broken rule does not flood the log.
                if (!same && ++wrong_lines <= 3)
                    ADD_FAILURE() << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ")" << art(bm);
            }
        }
    }
    EXPECT_EQ(wrong_lines, 0);
}

// Copies a 13 x 3 source to (x, y) of a 15 x 5 target (stride 17) through `clip` and counts
// the target pixels, the stride's spare ones included, that differ from the rule.
int wrong_after_copy(int x, int y, TRect clip) {
    constexpr int sw = 13;
    constexpr int sh = 3;
    // Rows are 17 pixels apart but only 15 belong to the view, so two spare pixels follow each row
    // and reveal a copy that runs past the width.
    constexpr int stride = 17;
    std::vector<gfx::Pixel> src(std::size_t{sw} * sh);
    // Each of the 39 source pixels gets its own last component, 1 to 39, so a pixel copied from
    // the wrong place is noticed.
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = gfx::rgb(1, 2, static_cast<std::uint8_t>(i + 1));
    std::vector<gfx::Pixel> dst(std::size_t{stride} * 5, 7);
    gfx::PixelView const to{dst.data(), 15, 5, stride};
    to.copy_from({src.data(), sw, sh, sw}, x, y, clip);
    int wrong = 0;
    for (int py = 0; py < 5; ++py) {
        for (int px = 0; px < stride; ++px) {
            // The width test is needed besides the clip, since a clip reaching to 99 also contains
            // the spare columns 15 and 16. The rows need no such test, as the loop stays within
            // the target's five.
            bool const in = px < 15 && clip.contains(px, py) && TRect{x, y, x + sw, y + sh}.contains(px, py);
            // Maps a target pixel back to the source: with the source at (2, 1), target (5, 2)
            // gives 1 * 13 + 3 = 16, its row 1, column 3. The index can be negative or too large
            // outside the placed source, so it is signed, and it is used only where `in` holds.
            std::ptrdiff_t const from = (std::ptrdiff_t{py - y} * sw) + (px - x);
            std::ptrdiff_t const at = (std::ptrdiff_t{py} * stride) + px;
            gfx::Pixel const want = in ? src.at(static_cast<std::size_t>(from)) : 7;
            wrong += dst.at(static_cast<std::size_t>(at)) != want ? 1 : 0;
        }
    }
    return wrong;
}

TEST(PixelView, CopyPlacesTheSourceClippedToTheTargetAndTheClip) {
    // Odd widths, so that rows start on and off every alignment; every placement around the
    // target, and a few clips.
    int wrong = 0;
    // The clips are one larger than the target, one inside it and an empty one, through which
    // nothing may be copied. The offsets go one past the point where source and target stop
    // touching: x = -13 and x = 15 already miss, and the loop runs from -14 to 16.
    for (TRect const clip : {TRect{0, 0, 99, 99}, TRect{2, 1, 9, 4}, TRect{5, 0, 5, 9}})
        for (int y = -4; y <= 6; ++y)
            for (int x = -14; x <= 16; ++x)
                wrong += wrong_after_copy(x, y, clip);
    EXPECT_EQ(wrong, 0);
}

// What a const object hands out can only be read: a const bitmap's view, and any read-only
// view, has no fill and no copy into it, while a writable view passes as a read-only one.
template <class V>
concept Writable = requires(const V& v) {
    // The view is taken by const reference on purpose: a const PixelView may still write its
    // pixels, so it is the view's type that decides, not the constness of the view object.
    v.fill(TRect{}, gfx::Pixel{});
    v.copy_from(gfx::ConstPixelView{}, 0, 0, TRect{});
};
static_assert(Writable<gfx::PixelView>);
static_assert(!Writable<gfx::ConstPixelView>);
static_assert(std::is_same_v<decltype(std::declval<const TBitmap&>().view()), gfx::ConstPixelView>);
static_assert(std::is_same_v<decltype(std::declval<const TBitmap&>().view().row(0)), const gfx::Pixel*>);
// The conversion goes one way only; the reverse would let pixels handed out as read-only be
// written.
static_assert(std::is_convertible_v<gfx::PixelView, gfx::ConstPixelView>);
static_assert(!std::is_convertible_v<gfx::ConstPixelView, gfx::PixelView>);

TEST(Canvas, ConnectedLinesPaintEachJoinOnce) {
    TBitmap bm(5, 3);
    TCanvas canvas(bm);
    canvas.MoveTo(0, 2);
    // Paints (0, 2) and (1, 1) and leaves its end (2, 0) white. The next line paints that join and
    // (3, 1), and (4, 2) stays white as the last end.
    canvas.LineTo(2, 0);
    canvas.LineTo(4, 2);  // the join (2, 0) is the second line's start
    EXPECT_EQ(art(bm), rows({"..#..", ".#.#.", "#...."}));
}

TEST(Canvas, EllipseInAFourByFourBoxIsARingAroundATwoByTwoCentre) {
    TBitmap bm(6, 6);
    TCanvas canvas(bm);
    canvas.Brush->Color = clRed;
    // The box excludes its right and bottom, so it covers columns and rows 1 to 4. The brush fills
    // the centre, and the rim comes out black from the pen, which is left at its initial colour.
    canvas.Ellipse(1, 1, 5, 5);
    EXPECT_EQ(art(bm), rows({"......", "..##..", ".#rr#.", ".#rr#.", "..##..", "......"}));
}

TEST(Canvas, EllipseLeavesTheCornersOfItsBoxAlone) {
    TBitmap bm(4, 4);
    TCanvas canvas(bm);
    canvas.Brush->Color = clBlue;
    // On a new white bitmap, corners painted white would pass unnoticed, so the box is made blue
    // first.
    canvas.FillRect({0, 0, 4, 4});
    canvas.Brush->Color = clRed;
    canvas.Ellipse(0, 0, 4, 4);
    EXPECT_EQ(art(bm), rows({"b##b", "#rr#", "#rr#", "b##b"}));
}

TEST(Canvas, EllipseIsClippedAndEmptyBoxesPaintNothing) {
    struct Case {
        int l, t, r, b;
        std::string picture;
    };
    // A clipped ellipse must be a piece of the whole one, not a smaller one fitted to the visible
    // part: {-2, -2, 2, 2} shows columns and rows 2 and 3 of the 4 x 4 shape. The long boxes are
    // 31 and 80005 wide and 3 high, and the bitmap sees only their middle, where the top and
    // bottom rows are rim and the row between is fill.
    Case const cases[] = {
        {-2, -2, 2, 2, rows({"r#...", "#....", ".....", ".....", "....."})},  // only its bottom-right quarter shows
        {3, 2, 7, 6, rows({".....", ".....", "....#", "...#r", "...#r"})},
        {1, 1, 1, 4, rows({".....", ".....", ".....", ".....", "....."})},
        {4, 4, 1, 1, rows({".....", ".....", ".....", ".....", "....."})},
        {2, 2, 3, 3, rows({".....", ".....", "..#..", ".....", "....."})},  // 1 x 1: all rim
        {0, 0, 5, 5, rows({".###.", "#rrr#", "#rrr#", "#rrr#", ".###."})},  // another size, same edge rule
        // the middle of a long flat one, in 64-bit integers and, past 2^15 wide, in extended precision
        {-13, 1, 18, 4, rows({".....", "#####", "rrrrr", "#####", "....."})},
        {-40000, 1, 40005, 4, rows({".....", "#####", "rrrrr", "#####", "....."})},
    };
    for (auto const& c : cases) {
        TBitmap bm(5, 5);
        TCanvas canvas(bm);
        canvas.Brush->Color = clRed;
        canvas.Ellipse(c.l, c.t, c.r, c.b);
        EXPECT_EQ(art(bm), c.picture) << "box " << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
}

TEST(Canvas, ReportsChangesAndUsesThePenColour) {
    TBitmap bm(3, 1);
    TCanvas canvas(bm);
    int changes = 0;
    canvas.OnChange = [&] { ++changes; };
    canvas.Pen->Color = clBlue;
    canvas.MoveTo(0, 0);
    // The end is excluded, so x = 3, one past the last column, is what it takes to paint all three
    // pixels.
    canvas.LineTo(3, 0);
    EXPECT_EQ(art(bm), rows({"bbb"}));
    // Three pixels make one report: changes are counted by call, not by pixel, and MoveTo adds
    // none.
    EXPECT_EQ(changes, 1);
}

TEST(Canvas, EveryOperationReportsAChangeExactlyWhenItPaintedAPixel) {
    struct Case {
        const char* what;
        std::function<void(TCanvas&)> draw;
        bool paints;
    };
    // The returned function holds its own copy of the rectangle, because the argument is gone by
    // the time the case is drawn.
    auto const fill = [](TRect r) { return [r](TCanvas& c) { c.FillRect(r); }; };
    Case const cases[] = {
        {"fill inside", fill({1, 1, 3, 3}), true},
        {"empty fill", fill({2, 2, 2, 4}), false},
        {"fill wholly outside", fill({6, 0, 9, 9}), false},
        {"line inside", [](TCanvas& c) { c.MoveTo(0, 2), c.LineTo(4, 2); }, true},
        {"zero-length line", [](TCanvas& c) { c.MoveTo(2, 2), c.LineTo(2, 2); }, false},
        // Its columns lie inside the bitmap, its rows above it.
        {"line just above", [](TCanvas& c) { c.MoveTo(0, -3), c.LineTo(5, -4); }, false},
        {"ellipse inside", [](TCanvas& c) { c.Ellipse(0, 0, 4, 4); }, true},
        {"reversed ellipse", [](TCanvas& c) { c.Ellipse(4, 4, 0, 0); }, false},
        {"ellipse wholly outside", [](TCanvas& c) { c.Ellipse(6, 6, 10, 10); }, false},
        // Only the box's corner reaches the bitmap, and a 4 x 4 ellipse leaves its corners alone.
        {"ellipse with only its box's corner inside", [](TCanvas& c) { c.Ellipse(-3, -3, 1, 1); }, false},
    };
    for (auto const& c : cases) {
        TBitmap bm(5, 5);
        TCanvas canvas(bm);
        canvas.Brush->Color = clRed;
        int changes = 0;
        canvas.OnChange = [&] { ++changes; };
        c.draw(canvas);
        // Whether something was painted is judged from the bitmap itself, against an untouched
        // white one. That works because neither the red brush nor the black pen can leave a white
        // pixel.
        EXPECT_EQ(art(bm) != art(TBitmap(5, 5)), c.paints) << c.what << art(bm);
        EXPECT_EQ(changes, c.paints ? 1 : 0) << c.what;
    }
}

// Each call as the observer hears it: its arguments, the colours in force, and the bitmap as
// the call finds it, whether or not the call then paints.
TEST(Canvas, AnObserverIsToldOfEveryCallBeforeItIsCarriedOut) {
    struct Heard : gfx::CanvasObserver {
        // Not owned, and it must be set before the first call is heard, since note() dereferences
        // it.
        TBitmap const* bitmap = nullptr;
        std::vector<std::string> calls;
        void note(const TCanvas& c, const std::string& call) {
            // Colours and picture are turned into text at once, so each entry keeps the state at
            // the moment of its call; a kept reference would show only the final one.
            calls.push_back(call + " brush " + std::to_string(c.Brush->Color) + " pen " + std::to_string(c.Pen->Color) +
                            " font " + std::to_string(c.Font->Color) + " | " + art(*bitmap));
        }
        void fill_rect(const TCanvas& c, const TRect& r) override {
            note(c, "fill " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
                        "," + std::to_string(r.Bottom));
        }
        void move_to(const TCanvas& c, int x, int y) override {
            note(c, "move " + std::to_string(x) + "," + std::to_string(y));
        }
        void line_to(const TCanvas& c, int x, int y) override {
            note(c, "line " + std::to_string(x) + "," + std::to_string(y));
        }
        void ellipse(const TCanvas& c, int x1, int y1, int x2, int y2) override {
            note(c, "ellipse " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                        std::to_string(y2));
        }
        void text_out(const TCanvas& c, int x, int y, std::string_view text) override {
            note(c, "text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
        }
    };
    TBitmap bm(2, 1);
    TCanvas canvas(bm);
    canvas.Brush->Color = clRed;
    canvas.FillRect({0, 0, 1, 1});  // before the observer: not heard
    Heard heard;
    heard.bitmap = &bm;
    // Attached after the red fill, so that pixel appears in the pictures but the call that painted
    // it is not in the list.
    canvas.Observer = &heard;
    canvas.Brush->Color = clBlue;
    canvas.FillRect({1, 0, 2, 1});
    canvas.FillRect({5, 5, 9, 9});  // clipped away whole, heard all the same
    canvas.Pen->Color = clRed;
    canvas.MoveTo(-1, 0);
    // Starts one pixel left of the bitmap and ends one past its right, so both pixels turn red;
    // only the next call's picture shows it.
    canvas.LineTo(2, 0);
    // A reversed box paints nothing, yet it is reported with its corners in the order given, not
    // sorted.
    canvas.Ellipse(3, 3, 0, 0);
    canvas.Font->Color = clWhite;
    canvas.TextOut(0, 0, "ab");  // no face: paints nothing
    // Detached before the last MoveTo, which must therefore be absent from the expected calls.
    canvas.Observer = nullptr;
    canvas.MoveTo(0, 0);
    // Rebuilds the colour part of an entry from the expected values, so its wording has to stay
    // identical to what note() writes.
    auto const in_force = [](TColor brush, TColor pen, TColor font) {
        return " brush " + std::to_string(brush) + " pen " + std::to_string(pen) + " font " + std::to_string(font);
    };
    std::string const blue_black = in_force(clBlue, clBlack, clBlack);
    std::string const blue_red = in_force(clBlue, clRed, clBlack);
    // Each picture is one call behind: the first fill finds "r." without its own blue pixel, which
    // shows as "rb" in the second entry. The vector comparison also fixes the order and number of
    // calls, so an extra or missing report fails too.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{
                               "fill 1,0,2,1" + blue_black + " | " + rows({"r."}),
                               "fill 5,5,9,9" + blue_black + " | " + rows({"rb"}),
                               "move -1,0" + blue_red + " | " + rows({"rb"}),
                               "line 2,0" + blue_red + " | " + rows({"rb"}),
                               "ellipse 3,3,0,0" + blue_red + " | " + rows({"rr"}),
                               "text 0,0 ab" + in_force(clBlue, clRed, clWhite) + " | " + rows({"rr"}),
                           }));
}
