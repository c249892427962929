// The embedded fonts as converted at build time, and the message box: its layout for short,
// long, multi-line, empty and odd texts at several scales, its pixels, and what dismisses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/forms/message_box.h"
#include "ui/gfx/embedded_fonts.h"

namespace {

// A glyph of `font` as rows of '#' and '.'.
std::string glyph_art(const gfx::BitmapFont& font, char32_t c) {
    // A character the font lacks has no bitmap to read, so it gives a text that no drawn glyph can
    // equal.
    const std::uint8_t* const g = font.glyph(c);
    if (g == nullptr)
        return "(none)";
    std::string s = "\n";
    for (int y = 0; y < font.height; ++y) {
        // A row is row_bytes() bytes long, and the top bit of a byte is its leftmost pixel: x = 9
        // is found in byte 1 under the mask 0x80 >> 1 = 0x40.
        for (int x = 0; x < font.width; ++x)
            s += (g[y * font.row_bytes() + x / 8] & (0x80u >> (x % 8))) != 0 ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Copies the pixels out row by row, so pixel (x, y) lands at y * width + x. As a copy it keeps
// what was drawn when the bitmap changes later, which the test of the pressed button relies on.
std::vector<gfx::Pixel> pixels_of(const TBitmap& bm) {
    std::vector<gfx::Pixel> p;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            p.push_back(bm.pixel(x, y));
    return p;
}

std::vector<std::string> lines_of(std::string_view text, forms::Scale scale = {}) {
    return forms::lay_out_message(text, scale).lines;
}

}  // namespace

TEST(EmbeddedFonts, FourCellSizesEachWithLatinTextAndTheReplacementCharacter) {
    ASSERT_EQ(gfx::embedded_font_count, 4);
    struct Size {
        int width, height;
    };
    Size const sizes[] = {{5, 7}, {6, 13}, {9, 18}, {10, 20}};
    for (int i = 0; i < gfx::embedded_font_count; ++i) {
        gfx::BitmapFont const& f = gfx::embedded_fonts_by_height[i];
        EXPECT_EQ(f.width, sizes[i].width);
        EXPECT_EQ(f.height, sizes[i].height);
        EXPECT_TRUE(f.ascent > 0 && f.ascent < f.height);
        EXPECT_TRUE(std::is_sorted(f.chars.begin(), f.chars.end()));
        EXPECT_EQ(f.bits.size(), f.chars.size() * static_cast<std::size_t>(f.row_bytes() * f.height));
        for (char32_t c : std::u32string(U"AZaz09~ \u00E9\u00FF\u0141\u2014\u2026\u20AC\uFFFD"))
            EXPECT_NE(f.glyph(c), nullptr) << f.width << "x" << f.height << " lacks U+" << std::hex << +c;
        EXPECT_EQ(f.glyph(U'\u4E2D'), nullptr);
        EXPECT_EQ(f.glyph_or_replacement(U'\u4E2D'), f.glyph(0xFFFD));
    }
}

TEST(EmbeddedFonts, GlyphsKeepTheirShapeAndPlaceInTheCell) {
    // What the converter must get right: bit order, rows, bearings and the baseline.
    EXPECT_EQ(glyph_art(gfx::embedded_font(13), U'A'),
              "\n......\n......\n..#...\n.#.#..\n#...#.\n#...#.\n#...#.\n"
              "#####.\n#...#.\n#...#.\n#...#.\n......\n......\n");
    // A descender reaches below the baseline, which is 11 rows down.
    EXPECT_EQ(glyph_art(gfx::embedded_font(13), U'g'),
              "\n......\n......\n......\n......\n......\n.###..\n#...#.\n"
              "#...#.\n#...#.\n.####.\n....#.\n#...#.\n.###..\n");
    std::string const space = glyph_art(gfx::embedded_font(13), U' ');
    EXPECT_EQ(space.find('#'), std::string::npos) << space;
}

TEST(EmbeddedFonts, PickedByTheTallestCellThatFits) {
    struct Case {
        int pixels, height;
    };
    Case const cases[] = {{13, 13},  {17, 13}, {18, 18}, {19, 18}, {20, 20}, {26, 20},
                          {100, 20}, {7, 7},   {12, 7},  {1, 7},   {-5, 7}};
    for (auto c : cases)
        EXPECT_EQ(gfx::embedded_font(c.pixels).height, c.height) << c.pixels;
}

// The box's text at every scale the program takes: the font and whole zoom nearest 13 pixels
// times the scale, exact wherever 13 times the scale is a multiple of a font's height.
TEST(EmbeddedFonts, TheNearestFontAndWholeZoomToAHeight) {
    struct Case {
        std::int64_t numerator, denominator;  // the height wanted, in pixels
        int face_height, zoom;
    };
    Case const cases[] = {
        {13, 2, 7, 1},                        // 0.5: the smallest font, 0.5 off, where 13 would be 6.5 off
        {39, 4, 7, 1},                        // 0.75: 9.75, nearer 7 than 13; the smallest is never zoomed
        {13, 1, 13, 1},                       // 1
        {65, 4, 18, 1},                       // 1.25: 16.25
        {39, 2, 20, 1},                       // 1.5: 19.5, half a pixel under 20
        {std::int64_t{13} * 144, 96, 20, 1},  // 144 DPI, as Xft.dpi says it
        {91, 4, 20, 1},                       // 1.75: 22.75, nearer 20 than 26
        {26, 1, 13, 2},                       // 2: exact
        {65, 2, 18, 2},                       // 2.5: 32.5, nearer 36 than 26 or 39
        {39, 1, 13, 3},                       // 3: exact
        {52, 1, 13, 4},                       // 4
        {104, 1, 13, 8},                      // 8: exact, 104 where 10x20 alone would be 20
        {19, 1, 18, 1},                       // a tie between 18 and 20: the lower
        {0, 1, 7, 1},                         // nothing wanted: the smallest there is
        {-50, 1, 7, 1},
        {1'000'000, 1, 20, gfx::max_zoom},  // past every zoom: the largest
        {INT64_MAX, 1, 20, gfx::max_zoom},  // no overflow on the way
        {13, 0, 13, 1},                     // a zero denominator counts as 1
    };
    for (auto const& c : cases) {
        gfx::ZoomedFont const f = gfx::nearest_embedded_font(c.numerator, c.denominator);
        EXPECT_EQ(f.face->height, c.face_height) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(f.zoom, c.zoom) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(f.height(), c.face_height * c.zoom);
    }
}

TEST(MessageLayout, AShortTextAtScaleOneHasTheDesignedSizes) {
    forms::MessageLayout const l = forms::lay_out_message("Out of memory.", {});
    EXPECT_EQ(l.font.face, &gfx::embedded_font(13));
    EXPECT_EQ(l.font.zoom, 1);
    EXPECT_EQ(l.lines, std::vector<std::string>{"Out of memory."});
    EXPECT_EQ(l.width, 240);  // the least width: 14 characters need less
    // Margin, one line, margin, the button, margin.
    EXPECT_EQ(l.height, 16 + 13 + 16 + 26 + 16);
    EXPECT_EQ(l.text_left, 16);
    EXPECT_EQ(l.text_top, 16);
    EXPECT_EQ(l.button, (TRect{80, 45, 160, 71}));
    EXPECT_EQ(l.border, 1);
}

TEST(MessageLayout, ScalesEveryLengthAndPicksTheFontForTheScale) {
    struct Case {
        forms::Scale scale;
        int font_height;
        int width, height;
        TRect button;
        int border;
    };
    Case const cases[] = {
        {{1, 1}, 13, 240, 87, {80, 45, 160, 71}, 1},
        {{3, 2}, 20, 360, 24 + 20 + 24 + 39 + 24, {120, 68, 240, 107}, 2},  // 1.5 rounds to 2
        {{2, 1}, 26, 480, 32 + 26 + 32 + 52 + 32, {160, 90, 320, 142}, 2},
        {{5, 4}, 18, 300, 20 + 18 + 20 + 33 + 20, {100, 58, 200, 91}, 1},
        {{144, 96}, 20, 360, 24 + 20 + 24 + 39 + 24, {120, 68, 240, 107}, 2},
        {{1, 2}, 7, 120, 8 + 7 + 8 + 13 + 8, {40, 23, 80, 36}, 1},
        {{3, 1}, 39, 720, 48 + 39 + 48 + 78 + 48, {240, 135, 480, 213}, 3},
        {{8, 1}, 104, 1920, 128 + 104 + 128 + 208 + 128, {640, 360, 1280, 568}, 8},
        // Not a scale the program takes: as at 1.
        {{0, 1}, 13, 240, 87, {80, 45, 160, 71}, 1},
        {{-2, 1}, 13, 240, 87, {80, 45, 160, 71}, 1},
        {{1, 0}, 13, 240, 87, {80, 45, 160, 71}, 1},
        {{9, 1}, 13, 240, 87, {80, 45, 160, 71}, 1},
    };
    for (auto const& c : cases) {
        forms::MessageLayout const l = forms::lay_out_message("x", c.scale);
        std::string const at = std::to_string(c.scale.numerator) + "/" + std::to_string(c.scale.denominator);
        EXPECT_EQ(l.font.height(), c.font_height) << at;
        EXPECT_EQ(l.width, c.width) << at;
        EXPECT_EQ(l.height, c.height) << at;
        EXPECT_EQ(l.button, c.button) << at;
        EXPECT_EQ(l.border, c.border) << at;
    }
}

TEST(MessageLayout, SplitsWrapsAndCutsTheTextIntoLines) {
    using L = std::vector<std::string>;
    // With the space after it this fills the 96 columns exactly, so the next word has to start a
    // new line.
    std::string const word95(95, 'w');
    // Without a space to break at, it is cut into pieces of 96, 96 and 8.
    std::string const word200(200, 'v');
    struct Case {
        const char* what;
        std::string text;
        L lines;
    };
    // A line break at the end opens one more, empty line, and an empty text still has one line.
    // With tabs, b starts at column 8, the first tab after it leads to 16 and the second to 24,
    // where c stands.
    Case const cases[] = {
        {"empty", "", L{""}},
        {"line breaks, CR LF among them, and empty lines", "one\r\ntwo\n\nfour\n", L{"one", "two", "", "four", ""}},
        {"tabs to the next multiple of eight", "a\tb\t\tc", L{"a       b               c"}},
        // 96 columns at scale 1: the space that breaks a line goes.
        {"wrapped at the last space that fits", word95 + " and more", L{word95, "and more"}},
        {"a word longer than a line, cut", word200,
         L{word200.substr(0, 96), word200.substr(96, 96), word200.substr(192)}},
        {"a space exactly at the line's end", std::string(96, 'x') + " y", L{std::string(96, 'x'), "y"}},
        // Columns count code points: 96 two-byte characters fit one line.
        {"wide in bytes, not in cells",
         [] {
             // 97 characters in 194 bytes: counted in bytes the line would break after 48 of them,
             // counted in code points it breaks after 96 and leaves one over.
             std::string s;
             for (int i = 0; i < 97; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         L{[] {
               std::string s;
               for (int i = 0; i < 96; ++i)
                   s += "\xC3\xA9";
               return s;
           }(),
           "\xC3\xA9"}},
        // A lone CR or other control character stays, and is drawn as a replacement.
        {"control characters kept", "a\rb\x01", L{"a\rb\x01"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(lines_of(c.text), c.lines) << c.what;
}

TEST(MessageLayout, ATextOfManyLinesIsCutAfterTwentyWithAnEllipsis) {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::vector<std::string> const lines = lines_of(text);
    ASSERT_EQ(lines.size(), forms::MessageLayout::most_lines);
    EXPECT_EQ(lines.front(), "line 0");
    EXPECT_EQ(lines[18], "line 18");
    EXPECT_EQ(lines.back(), "\u2026");
    // Exactly twenty lines are not cut.
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        if (i > 0)
            twenty += '\n';
        twenty += std::to_string(i);
    }
    EXPECT_EQ(lines_of(twenty).back(), "19");
}

TEST(MessageLayout, EverythingLiesInsideTheBoxAndTheTextClearsTheButton) {
    std::string const texts[] = {
        "", "x", std::string(300, 'y'), "a\nb\nc", std::string(40, '\n'), "\xFF\xFE invalid", "tab\tstop"};
    for (forms::Scale const scale : {forms::Scale{1, 2}, {1, 1}, {5, 4}, {3, 2}, {2, 1}, {3, 1}, {8, 1}}) {
        for (auto const& text : texts) {
            forms::MessageLayout const l = forms::lay_out_message(text, scale);
            TRect const box{0, 0, l.width, l.height};
            int longest = 0;
            for (auto const& line : l.lines)
                longest = std::max(longest, gfx::code_points(line));
            EXPECT_LE(longest, l.columns);
            int const text_bottom = l.text_top + static_cast<int>(l.lines.size()) * l.font.height();
            EXPECT_LE(l.text_left + longest * l.font.width(), l.width - l.text_left) << scale.value() << " " << text;
            EXPECT_LT(text_bottom, l.button.Top) << scale.value() << " " << text;
            EXPECT_EQ(l.button.intersect(box), l.button) << scale.value() << " " << text;
            // Centred: as far from the left edge as from the right, within a pixel.
            EXPECT_LE(std::abs(l.button.Left - (l.width - l.button.Right)), 1) << scale.value() << " " << text;
        }
    }
}

// The box fits the room it is given (the work area less its frame): the lines get shorter and
// fewer, the text keeps its size, and a room the design fits changes nothing.
TEST(MessageLayout, FitsTheRoomItIsGivenWithTheTextAtItsSize) {
    std::string many_lines;
    for (int i = 0; i < 50; ++i)
        many_lines += "line " + std::to_string(i) + "\n";
    std::string const texts[] = {"x", std::string(300, 'y'), many_lines, std::string(90, 'z') + " " + many_lines};
    struct Case {
        forms::Scale scale;
        forms::Size room;
    };
    Case const cases[] = {
        {{8, 1}, {1920, 1080}}, {{8, 1}, {1000, 700}}, {{3, 1}, {800, 600}},
        {{3, 2}, {640, 480}},   {{1, 1}, {300, 200}},  {{1, 2}, {200, 100}},
    };
    for (auto const& c : cases) {
        for (auto const& text : texts) {
            std::string const at = std::to_string(c.scale.value()) + " in " + std::to_string(c.room.width) + "x" +
                                   std::to_string(c.room.height) + ", " + text.substr(0, 12);
            forms::MessageLayout const l = forms::lay_out_message(text, c.scale, c.room);
            forms::MessageLayout const free = forms::lay_out_message(text, c.scale);
            EXPECT_LE(l.width, c.room.width) << at;
            EXPECT_LE(l.height, c.room.height) << at;
            EXPECT_EQ(l.font.height(), free.font.height()) << at;
            EXPECT_GE(l.lines.size(), 1u) << at;
            if (free.width <= c.room.width && free.height <= c.room.height) {
                EXPECT_EQ(l.lines, free.lines) << at;
                EXPECT_EQ(l.width, free.width) << at;
                EXPECT_EQ(l.height, free.height) << at;
            } else if (l.lines.size() < free.lines.size()) {
                EXPECT_EQ(l.lines.back(), "\u2026") << at;
            }
        }
    }
    // At 8 on a 1920 x 1080 screen: 34 columns of 48 pixels, 4 lines of 104 (the last "…").
    forms::MessageLayout const l = forms::lay_out_message(many_lines, {8, 1}, forms::Size{1920, 1080});
    EXPECT_EQ(l.columns, (1920 - 2 * 128) / 48);
    EXPECT_EQ(l.max_lines, (1080 - 3 * 128 - 208) / 104);
    EXPECT_EQ(l.lines.size(), 4u);
}

namespace {

// The number of pixels of `bm` inside `r` that are not `p`.
int pixels_unlike(const TBitmap& bm, TRect r, gfx::Pixel p) {
    // Right and Bottom are exclusive, so two rectangles that meet at an edge count no pixel twice.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += bm.pixel(x, y) != p ? 1 : 0;
    return n;
}

}  // namespace

TEST(MessageBoxPixels, FaceTextAndAFramedButtonWithItsLabel) {
    forms::MessageLayout const l = forms::lay_out_message("Out of memory.", {});
    TBitmap const bm = forms::render_message("Out of memory.", {});
    ASSERT_EQ(bm.Width(), l.width);
    ASSERT_EQ(bm.Height(), l.height);
    gfx::Pixel const face = gfx::to_pixel(clBtnFace);
    gfx::Pixel const ink = gfx::to_pixel(clWindowText);
    // Every pixel is the face or the text's colour, and the text sits in its line's cells.
    TRect const text{l.text_left, l.text_top, l.text_left + 14 * 6, l.text_top + 13};
    // One pixel in on each side, the width of the border at this scale, so what lies between the
    // two rectangles is the frame.
    TRect const inside_button{l.button.Left + 1, l.button.Top + 1, l.button.Right - 1, l.button.Bottom - 1};
    int inked = 0;
    for (int y = 0; y < bm.Height(); ++y) {
        for (int x = 0; x < bm.Width(); ++x) {
            gfx::Pixel const p = bm.pixel(x, y);
            // An ASSERT, so that a wrong colour ends the test at its first pixel instead of
            // reporting thousands.
            ASSERT_TRUE(p == face || p == ink) << x << ", " << y;
            bool const frame = l.button.contains(x, y) && !inside_button.contains(x, y);
            if (frame)
                EXPECT_EQ(p, ink) << "the button's frame at " << x << ", " << y;
            else if (p == ink && !inside_button.contains(x, y)) {
                // Ink outside the button can only belong to the message, so it must lie in the
                // cells of its 14 characters. The label's ink is kept out of this count.
                EXPECT_TRUE(text.contains(x, y)) << "ink outside the text at " << x << ", " << y;
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 14 * 5);  // "Out of memory." has ink in every letter
    // The label is drawn inside the button, centred: as much ink left of the middle as right.
    int const mid = (l.button.Left + l.button.Right) / 2;
    // Both halves leave out the frame, so what differs from the face is the label alone.
    int const left = pixels_unlike(bm, {inside_button.Left, inside_button.Top, mid, inside_button.Bottom}, face);
    int const right = pixels_unlike(bm, {mid, inside_button.Top, inside_button.Right, inside_button.Bottom}, face);
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // The same text in the same place at the same scale draws the same pixels.
    forms::MessageBox const box("Out of memory.", {});
    // A box that has had no input shows the same picture as render_message draws.
    EXPECT_EQ(pixels_of(box.bitmap()), pixels_of(bm));
}

TEST(MessageBoxBehaviour, ReturnEscapeAClickOnTheButtonAndACloseDismissIt) {
    struct Case {
        const char* what;
        // Plays the events of one case into the box. It is handed the button's rectangle, so the
        // cases follow the layout instead of fixed coordinates.
        std::function<void(forms::MessageBox&, TRect)> input;
        bool dismisses;
    };
    // Must be declared before the cases, whose lambdas hold a reference to it.
    auto const centre = [](TRect b) { return std::pair{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}; };
    Case const cases[] = {
        {"Return", [](forms::MessageBox& b, TRect) { b.handle(forms::KeyDown{forms::Key::Return}); }, true},
        {"Escape", [](forms::MessageBox& b, TRect) { b.handle(forms::KeyDown{forms::Key::Escape}); }, true},
        {"another key", [](forms::MessageBox& b, TRect) { b.handle(forms::KeyDown{forms::Key::Other}); }, false},
        {"the window's close", [](forms::MessageBox& b, TRect) { b.handle(forms::Close{}); }, true},
        {"a click on the button",
         [&](forms::MessageBox& b, TRect r) {
             auto [x, y] = centre(r);
             b.handle(forms::MouseDown{x, y, forms::Button::Left});
             b.handle(forms::MouseUp{x, y, forms::Button::Left});
         },
         true},
        {"a click on the button's first and last pixels",
         [](forms::MessageBox& b, TRect r) {
             // Press and release may fall on different pixels as long as both are on the button.
             // Left and Top belong to it, while Right and Bottom are the first column and row
             // beyond it.
             b.handle(forms::MouseDown{r.Left, r.Top, forms::Button::Left});
             b.handle(forms::MouseUp{r.Right - 1, r.Bottom - 1, forms::Button::Left});
         },
         true},
        {"pressed on the button, released off it",
         [&](forms::MessageBox& b, TRect r) {
             auto [x, y] = centre(r);
             b.handle(forms::MouseDown{x, y, forms::Button::Left});
             // Right is the first column off the button, so a release there, a single pixel too
             // far, takes the click back.
             b.handle(forms::MouseUp{r.Right, y, forms::Button::Left});
         },
         false},
        {"pressed off the button, released on it",
         [&](forms::MessageBox& b, TRect r) {
             auto [x, y] = centre(r);
             // The row just above the button: a press there does not arm it, and the release on it
             // then counts for nothing.
             b.handle(forms::MouseDown{x, r.Top - 1, forms::Button::Left});
             b.handle(forms::MouseUp{x, y, forms::Button::Left});
         },
         false},
        {"a release alone on the button",
         [&](forms::MessageBox& b, TRect r) {
             auto [x, y] = centre(r);
             b.handle(forms::MouseUp{x, y, forms::Button::Left});
         },
         false},
        {"another mouse button",
         [&](forms::MessageBox& b, TRect r) {
             auto [x, y] = centre(r);
             b.handle(forms::MouseDown{x, y, forms::Button::Other});
             b.handle(forms::MouseUp{x, y, forms::Button::Other});
         },
         false},
        {"a click off the button",
         [](forms::MessageBox& b, TRect) {
             // The point (1, 1) lies in the margin, clear of text and button.
             b.handle(forms::MouseDown{1, 1, forms::Button::Left});
             b.handle(forms::MouseUp{1, 1, forms::Button::Left});
         },
         false},
    };
    for (auto const& c : cases) {
        // Each case needs a new box, as a dismissed one stays dismissed.
        forms::MessageBox box("text", {});
        c.input(box, box.layout().button);
        EXPECT_EQ(box.dismissed(), c.dismisses) << c.what;
        // Once dismissed, every further event says the loop is over.
        EXPECT_EQ(box.handle(forms::Resized{10, 10}), !c.dismisses) << c.what;
    }
}

TEST(MessageBoxBehaviour, TheButtonShowsPressedWhileHeldAndEachChangeAsksForOnePaint) {
    // At this scale the border is 2 pixels wide, so the press below at Left + 2, Top + 2 hits the
    // first pixel inside the frame.
    forms::MessageBox box("text", {2, 1});
    TRect const b = box.layout().button;
    auto const pixels = [&] { return pixels_of(box.bitmap()); };
    // take_paint hands over the request and clears it: the second call in a row finds nothing to
    // draw.
    EXPECT_TRUE(box.take_paint());  // its first paint
    EXPECT_FALSE(box.take_paint());
    // Kept as a copy, to be compared with the button once pressed and once released.
    auto const up = pixels();
    box.mouse_down(b.Left + 2, b.Top + 2, true);
    EXPECT_TRUE(box.take_paint());
    auto const down = pixels();
    // Without a visible difference here, the later check that the button is drawn up again would
    // prove nothing.
    EXPECT_NE(down, up);
    // A press elsewhere changes nothing while it is held.
    box.mouse_down(1, 1, true);
    EXPECT_FALSE(box.take_paint());
    // Released off the button: up again, as first drawn, and not dismissed.
    box.mouse_up(0, 0, true);
    EXPECT_TRUE(box.take_paint());
    EXPECT_EQ(pixels(), up);
    EXPECT_FALSE(box.dismissed());
    // Only pixels inside the button change.
    for (int y = 0; y < box.layout().height; ++y) {
        for (int x = 0; x < box.layout().width; ++x) {
            // The same order as in pixels_of, row after row, the bitmap being as wide as the
            // layout.
            auto const i = static_cast<std::size_t>(y) * static_cast<std::size_t>(box.layout().width) +
                           static_cast<std::size_t>(x);
            if (!b.contains(x, y)) {
                // The two copies were taken before and while the button was held, so a difference
                // out here would mean that pressing it redraws something else.
                ASSERT_EQ(down[i], up[i]) << x << ", " << y;
            }
        }
    }
}

TEST(MessageBoxBehaviour, ItsSceneShowsTheBitmapAtTheTopLeftOnTheFace) {
    forms::MessageBox box("text", {});
    forms::Scene const fits = box.scene();
    // The scene refers to the pixels of the box's own bitmap.
    EXPECT_EQ(fits.picture.pixels, box.bitmap().view().pixels);
    EXPECT_EQ(fits.width, box.layout().width);
    EXPECT_EQ(fits.shown, (TRect{0, 0, box.layout().width, box.layout().height}));
    EXPECT_EQ(fits.face, gfx::to_pixel(clBtnFace));
    // A window made larger or smaller than asked shows the face around it, or a part of it.
    EXPECT_TRUE(box.handle(forms::Resized{1000, 1000}));
    // The scene takes the window's new width, while the picture keeps its own size and is not
    // stretched to fill it.
    EXPECT_EQ(box.scene().width, 1000);
    EXPECT_EQ(box.scene().shown, (TRect{0, 0, box.layout().width, box.layout().height}));
    EXPECT_TRUE(box.handle(forms::Resized{50, 20}));
    // In a window smaller than the bitmap, the shown part is cut to the window's 50 x 20 pixels,
    // again from the top left and not shrunk.
    EXPECT_EQ(box.scene().shown, (TRect{0, 0, 50, 20}));
}
