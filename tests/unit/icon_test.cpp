// The icon's drawing rule at every size it is drawn at: crisp (only its five colours and
// transparency, no blend), its lines as wide as the size says, no enlargement of a smaller
// drawing, and the 16 px one exactly, as ASCII art.
#include "app/icon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Where pixel (x, y) is kept, its rows `stride` apart.
std::size_t at(int x, int y, int stride) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(stride)) + static_cast<std::size_t>(x);
}

// One letter per pixel: k black, w white, d dark grey, r red, b blue, '.' transparent.
std::string art(const std::vector<gfx::Pixel>& pixels, int size) {
    std::string out;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            switch (pixels[at(x, y, size)]) {
            case 0: out += '.'; break;
            case gfx::rgb(0, 0, 0): out += 'k'; break;
            case gfx::rgb(255, 255, 255): out += 'w'; break;
            case gfx::rgb(128, 128, 128): out += 'd'; break;
            case gfx::rgb(255, 0, 0): out += 'r'; break;
            case gfx::rgb(0, 0, 255): out += 'b'; break;
            default: out += '?'; break;
            }
        }
        out += '\n';
    }
    return out;
}

// The length of the run of `letter` in `row` of the art that starts at column x.
int run(const std::string& picture, int size, int x, int row, char letter) {
    int n = 0;
    while (x + n < size && picture[at(x + n, row, size + 1)] == letter)
        ++n;
    return n;
}

TEST(Icon, At16PixelsItIsThisPicture) {
    std::string const want =
        "................\n"
        ".kkkkkkkkkkkkk..\n"
        ".kwwwwwwwwwwwkd.\n"
        ".kwkkwwwwwwwwkd.\n"
        ".kwwwkkwwwwwwkd.\n"
        ".kwwwwkwwwwwwkd.\n"
        ".kwwwwwkwwwwwkd.\n"
        ".kwbbwwwkwwwwkd.\n"
        ".kwbbwbbkwwwwkd.\n"
        ".kwwwwbbwkwwwkd.\n"
        ".kwrrwwwwkwwwkd.\n"
        ".kwrrwrrwwkkwkd.\n"
        ".kwwwwrrwwwwwkd.\n"
        ".kkkkkkkkkkkkkd.\n"
        "..ddddddddddddd.\n"
        "................\n";
    EXPECT_EQ(art(app::draw_icon(16), 16), want);
}

TEST(Icon, EverySizeIsCrispWithLinesAsWideAsItsSizeSays) {
    // size: the width of the border, the shadow and the curve
    struct Case {
        int size;
        int line;
    };
    std::vector<Case> const cases = {{16, 1}, {20, 1}, {24, 1}, {32, 1}, {40, 1}, {48, 2}, {64, 2}, {128, 4}, {256, 8}};
    std::set<int> drawn;
    for (auto const [size, line] : cases) {
        drawn.insert(size);
        std::vector<gfx::Pixel> const pixels = app::draw_icon(size);
        ASSERT_EQ(pixels.size(), at(0, size, size)) << size;
        std::string const picture = art(pixels, size);
        EXPECT_EQ(picture.find('?'), std::string::npos) << size << " px: a colour outside the icon's five\n" << picture;
        for (char const c : std::string("kwdrb."))
            EXPECT_NE(picture.find(c), std::string::npos) << size << " px has no '" << c << "'\n" << picture;
        int const mid = size / 2;
        // Transparent margins as wide as a line; the border, then white, across the middle row.
        EXPECT_EQ(run(picture, size, 0, mid, '.'), line) << size << " px, left margin\n" << picture;
        EXPECT_EQ(run(picture, size, line, mid, 'k'), line) << size << " px, left border\n" << picture;
        EXPECT_EQ(run(picture, size, 0, 0, '.'), size) << size << " px, top row\n" << picture;
        // Across the top row of the sheet: the border, and then at its right end the shadow.
        EXPECT_EQ(run(picture, size, line, line, 'k'), size - (3 * line)) << size << " px, top border\n" << picture;
        EXPECT_EQ(run(picture, size, size - (2 * line), mid, 'd'), line) << size << " px, shadow\n" << picture;
        // The curve's flat end lies on one row band as high as a line: down its last column
        // inside the plot, white, then exactly `line` rows of black, then white again.
        int const x = size - (5 * line) - 1;
        int y = 3 * line;
        while (y < size && picture[at(x, y, size + 1)] == 'w')
            ++y;
        int black = 0;
        while (y + black < size && picture[at(x, y + black, size + 1)] == 'k')
            ++black;
        EXPECT_EQ(black, line) << size << " px, the curve's end at column " << x << "\n" << picture;
        // Not a blow-up of a smaller drawing, whose every 2 x 2 block on the even grid would be
        // one colour: the curve and the dots fall between the blocks.
        int mixed = 0;
        for (int by = 0; by + 1 < size; by += 2) {
            for (int bx = 0; bx + 1 < size; bx += 2) {
                int const n = size;
                auto const pixel = [&](int px, int py) { return pixels[at(px, py, n)]; };
                gfx::Pixel const p = pixel(bx, by);
                mixed += pixel(bx + 1, by) != p || pixel(bx, by + 1) != p || pixel(bx + 1, by + 1) != p ? 1 : 0;
            }
        }
        EXPECT_GT(mixed, 0) << size << " px is made of 2 x 2 blocks, as an enlargement is\n" << picture;
    }
    for (int const size : app::icon_sizes)
        EXPECT_TRUE(drawn.contains(size)) << size << " px is asked for but not checked here";
}

TEST(Icon, TheWindowsIconIsThe32PixelDrawingAndTheFilesCarryTheSamePixels) {
    gfx::ConstPixelView const v = app::icon();
    ASSERT_EQ(v.width, 32);
    ASSERT_EQ(v.height, 32);
    std::vector<gfx::Pixel> const drawn = app::draw_icon(32);
    std::vector<unsigned char> const rgba = app::icon_rgba(32);
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            gfx::Pixel const p = drawn[at(x, y, 32)];
            unsigned char const* q = &rgba[at(x, y, 32) * 4];
            gfx::Pixel const back =
                (gfx::Pixel{q[3]} << 24) | (gfx::Pixel{q[0]} << 16) | (gfx::Pixel{q[1]} << 8) | q[2];
            wrong += v.row(y)[x] != p || back != p ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_THROW(app::draw_icon(15), std::invalid_argument);
}

}  // namespace
