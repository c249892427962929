// Reading the system's available memory from /proc/meminfo's text.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "ui/forms/memory.h"
#include "ui/unix/meminfo.h"

TEST(Memory, MemAvailableIsReadInKibibytesAndIsNothingWhenAbsentOrMalformed) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> bytes;
    };
    Case const cases[] = {
        {"MemTotal:       24000000 kB\nMemFree:        100 kB\nMemAvailable:   22000000 kB\nBuffers: 1 kB\n",
         std::uint64_t{22000000} * 1024},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal:       24000000 kB\nMemFree:        100 kB\n", std::nullopt},  // kernels before 3.14
        {"MemAvailable:   lots kB\n", std::nullopt},
        {"MemAvailable:   22000000\n", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(forms::posix::parse_mem_available(in), c.bytes) << c.text;
    }
}

// What a window system may ask a window's picture to be: each side from 1 to the largest,
// the pixels within the memory there is, the product formed without overflow.
TEST(Memory, AWindowsPictureFitsWithinItsLargestSideAndTheMemoryAvailable) {
    std::uint64_t const gib = std::uint64_t{1} << 30;
    struct Case {
        int width, height;
        std::optional<std::uint64_t> available;
        bool fits;
    };
    Case const cases[] = {
        {862, 720, gib, true},
        {1, 1, 4, true},
        {1, 1, 3, false},
        {forms::largest_side, forms::largest_side, std::nullopt, true},
        {forms::largest_side, forms::largest_side, gib, true},  // exactly 1 GiB
        {forms::largest_side, forms::largest_side, gib - 1, false},
        {forms::largest_side + 1, 1, std::nullopt, false},
        {1, forms::largest_side + 1, std::nullopt, false},
        {23170, 23170, std::nullopt, false},  // under 2 GiB, but libdecor's frame around it is not
        {INT_MAX, INT_MAX, std::nullopt, false},
        {0, 720, gib, false},
        {862, -5, gib, false},
        {INT_MIN, INT_MIN, std::nullopt, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::fits_window(c.width, c.height, c.available), c.fits) << c.width << " x " << c.height;
}
