// A pixel mismatch kept for whoever reads the failure: the actual, expected and
// difference pictures, written into the running test's own output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

namespace {

// Pixels that match are the expected colour three quarters of the way to white, so the
// picture stays readable and the marker stands out.
Rgb faded(Rgb p) {
    Rgb out = 0;
    for (int shift : {16, 8, 0}) {
        Rgb const c = (p >> shift) & 0xFF;
        out |= ((c + 3 * 0xFF) / 4) << shift;
    }
    return out;
}

Image difference(const Image& actual, const Image& expected) {
    Image d{std::max(actual.width, expected.width), std::max(actual.height, expected.height), {}};
    d.pixels.reserve(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            bool const in_actual = x < actual.width && y < actual.height;
            bool const in_expected = x < expected.width && y < expected.height;
            bool const same = in_actual && in_expected && actual.at(x, y) == expected.at(x, y);
            d.pixels.push_back(same ? faded(expected.at(x, y)) : marker);
        }
    }
    return d;
}

// The running test's folder, emptied of an earlier run's pictures the first time it is used.
std::filesystem::path test_folder() {
    auto const* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test == nullptr ? "outside-a-test" : std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path folder = std::filesystem::path(output_dir) / name;
    static std::map<std::string, int> used;
    if (used[name]++ == 0)
        std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

std::string mismatch(const Image& actual, const Image& expected) {
    std::string const first = actual.first_difference(expected);
    if (first.empty())
        return "";
    std::filesystem::path const folder = test_folder();
    // Numbered, so that a test's second mismatch does not overwrite its first.
    int n = 1;
    while (std::filesystem::exists(folder / (std::to_string(n) + "-actual.ppm")))
        ++n;
    std::string const stem = (folder / std::to_string(n)).string();
    actual.save_ppm(stem + "-actual.ppm");
    expected.save_ppm(stem + "-expected.ppm");
    difference(actual, expected).save_ppm(stem + "-difference.ppm");
    return first + "; pictures: " + stem + "-actual.ppm, " + stem + "-expected.ppm, " + stem +
           "-difference.ppm (magenta where they differ)";
}

}  // namespace e2e
