// When idleness may make the X11 bitmap's shared segment ahead of the first click.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "ui/x11/shm_segments.h"

// Runs a table of window sizes through spare_allowed, which has to hold the pixel count to the
// screen's and its size, at four bytes a pixel, to the available memory, with equality passing
// both.
TEST(Spare, NeverLargerThanTheScreenNorThanTheMemoryAClickWouldBeGiven) {
    constexpr std::size_t screen = std::size_t{2400} * 1800;
    constexpr std::uint64_t screen_bytes = screen * 4;
    struct Case {
        const char* what;
        std::size_t count;
        std::size_t screen;
        // In bytes, unlike the two pixel counts above; nullopt stands for a system that reports no
        // figure.
        std::optional<std::uint64_t> available;
        bool allowed;
    };
    // Each refused case breaks one bound only, so neither check can cover for the other: 862 x 720
    // pixels need 2,482,560 bytes and are offered 2,482,559, while the windows larger than the
    // screen have 1 << 40 bytes.
    Case const cases[] = {
        {"the designed window, memory plenty", std::size_t{862} * 720, screen, std::uint64_t{1} << 30, true},
        {"as large as the screen, memory just enough", screen, screen, screen_bytes, true},
        {"one pixel more than the screen", screen + 1, screen, std::uint64_t{1} << 40, false},
        {"a window another program made huge", std::size_t{32767} * 32767, screen, std::uint64_t{1} << 40, false},
        {"one pixel more than the memory", std::size_t{862} * 720, screen, (std::uint64_t{862} * 720 * 4) - 1, false},
        {"64 MiB free, a window of 250 MB on a screen as large", std::size_t{8000} * 8000, std::size_t{8000} * 8000,
         std::uint64_t{64} << 20, false},
        {"the system does not say: the screen bounds it alone", screen, screen, std::nullopt, true},
        {"nothing at all", 0, screen, std::uint64_t{0}, true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::x11::spare_allowed(c.count, c.screen, c.available), c.allowed) << c.what;
}
