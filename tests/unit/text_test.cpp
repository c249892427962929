// Text on the canvas: what TextOut paints, how it clips, and what stands for characters the
// font lacks or malformed UTF-8; in a tiny font of the test's own, compared as ASCII art.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/unit/art.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/font.h"

namespace {

// 3 x 4 cells: 'A', 'I' and U+FFFD, a checkerboard; a space without ink.
constexpr char32_t tiny_chars[] = {U' ', U'A', U'I', 0xFFFD};
constexpr std::uint8_t tiny_bits[] = {
    0x00, 0x00, 0x00, 0x00,  // ' '
    0x40, 0xA0, 0xE0, 0xA0,  // .#. #.# ### #.#
    0xE0, 0x40, 0x40, 0xE0,  // ### .#. .#. ###
    0xA0, 0x40, 0xA0, 0x40,  // #.# .#. #.# .#.
};
constexpr gfx::BitmapFont tiny{3, 4, 3, tiny_chars, tiny_bits};
// The same without U+FFFD.
constexpr gfx::BitmapFont tiny_without_replacement{3, 4, 3, std::span(tiny_chars).first(3),
                                                   std::span(tiny_bits).first(12)};

// `text` written at (x, y) in the tiny font (zoomed `zoom` times), in blue, on a w x h bitmap
// filled red.
std::string written(int w, int h, int x, int y, std::string_view text, const gfx::BitmapFont& font = tiny,
                    int zoom = 1) {
    TBitmap bm(w, h);
    TCanvas canvas(bm);
    canvas.Brush->Color = clRed;
    canvas.FillRect({0, 0, w, h});
    canvas.Font->Face = &font;
    canvas.Font->Zoom = zoom;
    canvas.Font->Color = clBlue;
    canvas.TextOut(x, y, text);
    return art(bm);
}

}  // namespace

TEST(Text, OnlyTheGlyphsInkIsPaintedCellAfterCellFromTheTopLeftCorner) {
    EXPECT_EQ(written(8, 5, 1, 1, "AI"), rows({"rrrrrrrr",  //
                                               "rrbrbbbr",  //
                                               "rbrbrbrr",  //
                                               "rbbbrbrr",  //
                                               "rbrbbbbr"}));
    // A space advances without painting.
    EXPECT_EQ(written(9, 4, 0, 0, "A I"), rows({"rbrrrrbbb",  //
                                                "brbrrrrbr",  //
                                                "bbbrrrrbr",  //
                                                "brbrrrbbb"}));
    EXPECT_EQ(written(3, 4, 0, 0, ""), rows({"rrr", "rrr", "rrr", "rrr"}));
}

TEST(Text, IsClippedOnEverySide) {
    struct Case {
        int x, y;
        std::string picture;
    };
    Case const cases[] = {
        {-2, 0, rows({"brbr", "rbrb", "rbbb", "bbrb"})},  // the last column of 'I', then 'A'
        {0, -2, rows({"rbrb", "bbbb", "rrrr", "rrrr"})},  // the two bottom rows, 'A' cut at the right
        {2, 2, rows({"rrrr", "rrrr", "rrbb", "rrrb"})},   // only the top-left corner reaches in
        {4, 0, rows({"rrrr", "rrrr", "rrrr", "rrrr"})},   // wholly off to the right
        {0, 4, rows({"rrrr", "rrrr", "rrrr", "rrrr"})},   // wholly below
        {-6, 0, rows({"rrrr", "rrrr", "rrrr", "rrrr"})},  // wholly off to the left
        // Far-off positions cannot wrap around into the bitmap.
        {INT_MAX - 1, 0, rows({"rrrr", "rrrr", "rrrr", "rrrr"})},
        {INT_MIN, INT_MIN, rows({"rrrr", "rrrr", "rrrr", "rrrr"})},
    };
    for (auto const& c : cases)
        EXPECT_EQ(written(4, 4, c.x, c.y, "IA"), c.picture) << "at " << c.x << ", " << c.y;
}

TEST(Text, ZoomedEachPixelOfTheGlyphIsASquareAndCellsAdvanceByTheZoomedWidth) {
    // 'A' then 'I' at twice the size, the second cell 6 pixels on.
    std::string const ai2 = rows({"rrbbrrbbbbbb",  //
                                  "rrbbrrbbbbbb",  //
                                  "bbrrbbrrbbrr",  //
                                  "bbrrbbrrbbrr",  //
                                  "bbbbbbrrbbrr",  //
                                  "bbbbbbrrbbrr",  //
                                  "bbrrbbbbbbbb",  //
                                  "bbrrbbbbbbbb"});
    EXPECT_EQ(written(12, 8, 0, 0, "AI", tiny, 2), ai2);
    // Cut inside a zoomed pixel on the left and at the top: the squares' remaining parts.
    EXPECT_EQ(written(6, 6, -3, -1, "AI", tiny, 2), rows({"brrbbb",  //
                                                          "rbbrrb",  //
                                                          "rbbrrb",  //
                                                          "bbbrrb",  //
                                                          "bbbrrb",  //
                                                          "rbbbbb"}));
    // A zoom below 1 is 1; one past the largest is the largest.
    EXPECT_EQ(written(8, 5, 1, 1, "AI", tiny, 0), written(8, 5, 1, 1, "AI"));
    EXPECT_EQ(written(8, 8, 0, 0, "I", tiny, gfx::max_zoom + 1), written(8, 8, 0, 0, "I", tiny, gfx::max_zoom));
    // Far-off positions still cannot wrap around, zoomed as they are.
    EXPECT_EQ(written(4, 4, INT_MAX - 1, INT_MIN, "IA", tiny, gfx::max_zoom), rows({"rrrr", "rrrr", "rrrr", "rrrr"}));

    TBitmap bm(1, 1);
    TCanvas canvas(bm);
    canvas.Font->Face = &tiny;
    canvas.Font->Zoom = 3;
    EXPECT_EQ(canvas.TextWidth("AI"), 18);
    EXPECT_EQ(canvas.TextHeight(), 12);
    // A width past int's range is clamped, not wrapped: 40 cells a million pixels wide, zoomed.
    constexpr gfx::BitmapFont wide{1'000'000, 1, 1, {}, {}};
    canvas.Font->Face = &wide;
    canvas.Font->Zoom = gfx::max_zoom;
    EXPECT_EQ(canvas.TextWidth(std::string(40, 'A')), INT_MAX);
}

TEST(Text, WhatTheFontLacksAndMalformedBytesShowAsTheReplacementGlyph) {
    std::string const replacement = rows({"brbrrr", "rbrrrr", "brbrrr", "rbrrrr"});
    struct Case {
        const char* what;
        std::string text;
    };
    // Each is one cell of U+FFFD, then the blank rest.
    Case const cases[] = {
        {"a letter the font lacks", "x"},
        {"a line break", "\n"},
        {"a tab", "\t"},
        {"a NUL", std::string(1, '\0')},
        {"a two-byte character", "\xC3\xA9"},
        {"a four-byte character", "\xF0\x9F\x98\x80"},
        {"a stray continuation byte", "\x80"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(written(6, 4, 0, 0, c.text), replacement) << c.what;
    // One cell per malformed byte, so the letters after stay where they were.
    EXPECT_EQ(written(12, 4, 0, 0, "\xC0\x80I\xFF"), rows({"brbbrbbbbbrb",  //
                                                           "rbrrbrrbrrbr",  //
                                                           "brbbrbrbrbrb",  //
                                                           "rbrrbrbbbrbr"}));
    // A font without U+FFFD leaves the cell blank, and still advances.
    EXPECT_EQ(written(6, 4, 0, 0, "xI", tiny_without_replacement), rows({"rrrbbb", "rrrrbr", "rrrrbr", "rrrbbb"}));
}

TEST(Text, MeasuresOneCellPerCodePointAndWithoutAFaceNothing) {
    TBitmap bm(4, 4);
    TCanvas canvas(bm);
    EXPECT_EQ(canvas.TextWidth("AI"), 0);
    EXPECT_EQ(canvas.TextHeight(), 0);
    canvas.TextOut(0, 0, "AI");
    EXPECT_EQ(art(bm), art(TBitmap(4, 4)));
    canvas.Font->Face = &tiny;
    EXPECT_EQ(canvas.TextWidth(""), 0);
    EXPECT_EQ(canvas.TextWidth("AI"), 6);
    EXPECT_EQ(canvas.TextWidth("\xC3\xA9\xE2\x82\xAC"), 6);  // two characters of two and three bytes
    EXPECT_EQ(canvas.TextWidth("\xE2\x82"), 6);              // two malformed bytes, two cells
    EXPECT_EQ(canvas.TextHeight(), 4);
}

TEST(Text, ReportsAChangeExactlyWhenItPaintedAPixel) {
    struct Case {
        const char* what;
        int x, y;
        const char* text;
        bool paints;
    };
    Case const cases[] = {
        {"a letter inside", 0, 0, "A", true},
        {"only spaces", 0, 0, "   ", false},
        {"clipped away whole", 5, 0, "A", false},
        {"empty", 0, 0, "", false},
    };
    for (auto const& c : cases) {
        TBitmap bm(4, 4);
        TCanvas canvas(bm);
        canvas.Font->Face = &tiny;
        int changes = 0;
        canvas.OnChange = [&] { ++changes; };
        canvas.TextOut(c.x, c.y, c.text);
        EXPECT_EQ(changes, c.paints ? 1 : 0) << c.what;
    }
}

TEST(Utf8, EachWellFormedSequenceIsOneCodePointAndEachBadByteOneReplacement) {
    struct Case {
        const char* what;
        std::string text;
        std::u32string decoded;
    };
    Case const cases[] = {
        {"ASCII", "Ab", U"Ab"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"the largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong two bytes", "\xC1\xBF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"a lead byte followed by ASCII", "\xE2(x", U"\uFFFD(x"},
        {"cut short", "a\xF0\x9F\x98", U"a\uFFFD\uFFFD\uFFFD"},
        {"never in UTF-8", "\xF8\xFE\xFF", U"\uFFFD\uFFFD\uFFFD"},
        {"a NUL inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (auto const& c : cases) {
        std::u32string decoded;
        for (std::string_view rest = c.text; !rest.empty();)
            decoded += gfx::next_code_point(rest);
        EXPECT_EQ(decoded, c.decoded) << c.what;
        EXPECT_EQ(gfx::code_points(c.text), static_cast<int>(c.decoded.size())) << c.what;
    }
}
