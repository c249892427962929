// Reading the system's available memory from /proc/meminfo's text.
#include <gtest/gtest.h>

#include <sstream>

#include "ui/unix/meminfo.h"

// Feeds meminfo text to the parser through a string stream and compares the optional byte count:
// kB are multiplied by 1024, and a line that is absent, has no number or lacks its unit gives
// nothing.
TEST(Memory, MemAvailableIsReadInKibibytesAndIsNothingWhenAbsentOrMalformed) {
    struct Case {
        const char* text;
        // Zero is a valid reading and differs from nothing.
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
        EXPECT_EQ(os::parse_mem_available(in), c.bytes) << c.text;
    }
}
