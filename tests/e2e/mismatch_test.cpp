// A failed pixel comparison leaves the actual, expected and difference pictures in the
// test's output folder and names them in its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// A small picture: '#' black, '.' white, one string per row.
Image picture(std::initializer_list<const char*> rows) {
    Image img;
    for (const char* row : rows) {
        // The width is taken again from each row, so the last row decides it. All rows must be
        // equally long, or pixels would not hold width times height entries.
        img.width = static_cast<int>(std::char_traits<char>::length(row));
        for (const char* c = row; *c != 0; ++c)
            img.pixels.push_back(*c == '#' ? black : white);
        ++img.height;
    }
    return img;
}

Image read_ppm(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int max = 0;
    Image img;
    f >> magic >> img.width >> img.height >> max;
    // The header extraction stops right after 255. This takes the one whitespace byte that
    // follows, without which each channel would be read one byte off.
    f.get();
    std::string const bytes{std::istreambuf_iterator<char>(f), {}};
    // An incomplete triple at the end is dropped, so a truncated file yields fewer pixels than its
    // header promises.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte such as 0xBF from being sign-extended and
        // setting the bits above its channel.
        auto const channel = [&](std::size_t k) { return static_cast<Rgb>(static_cast<unsigned char>(bytes[i + k])); };
        img.pixels.push_back(channel(0) << 16 | channel(1) << 8 | channel(2));
    }
    EXPECT_EQ(magic, "P6") << path;
    EXPECT_EQ(max, 255) << path;
    return img;
}

// The path in `message` that ends with `suffix`.
std::string named(const std::string& message, const std::string& suffix) {
    auto const end = message.find(suffix);
    if (end == std::string::npos)
        return "";
    // The path runs from after the last space before the suffix, so it must not contain spaces
    // itself. With no space found, npos + 1 wraps to 0 and the path starts the message.
    auto const start = message.rfind(' ', end) + 1;
    return message.substr(start, end + suffix.size() - start);
}

}  // namespace

TEST(Mismatch, EqualPicturesPassAndWriteNothing) {
    Image const a = picture({"#.#", "..."});
    EXPECT_EQ(mismatch(a, a), "");
    auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(E2E_OUTPUT_DIR) /
                                         (std::string(test->test_suite_name()) + "." + test->name())));
}

TEST(Mismatch, ADifferenceWritesTheThreePicturesAndNamesThem) {
    // What a pixel that is black in both pictures becomes in the difference picture; one that
    // differs becomes marker.
    Rgb const faded_black = 0xBFBFBF;
    struct Case {
        const char* what;
        Image actual, expected;
        std::vector<Rgb> difference;  // 3 x 2
        const char* first;
    };
    // In the second case the actual picture lacks column 2, so the difference takes the larger
    // width and marks (2, 0) and (2, 1), although (2, 1) is merely white in the expected one.
    Case const cases[] = {
        {"one pixel",
         picture({"#.#", "..."}),
         picture({"#..", "..."}),
         {faded_black, white, marker, white, white, white},
         "(2, 0)"},
        {"one column short",
         picture({"#.", ".."}),
         picture({"#.#", "..."}),
         {faded_black, white, marker, white, white, marker},
         "size 2x2 vs 3x2"},
    };
    for (auto const& c : cases) {
        std::string const message = mismatch(c.actual, c.expected);
        EXPECT_NE(message.find(c.first), std::string::npos) << c.what << ": " << message;
        std::string const actual = named(message, "-actual.ppm");
        std::string const expected = named(message, "-expected.ppm");
        std::string const difference = named(message, "-difference.ppm");
        ASSERT_FALSE(actual.empty() || expected.empty() || difference.empty()) << c.what << ": " << message;
        EXPECT_EQ(read_ppm(actual), c.actual) << c.what;
        EXPECT_EQ(read_ppm(expected), c.expected) << c.what;
        EXPECT_EQ(read_ppm(difference), (Image{3, 2, c.difference})) << c.what;
    }
}
