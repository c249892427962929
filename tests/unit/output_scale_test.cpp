// An output's scale on Wayland from what it says of itself: the fractional one its logical
// size gives against its mode, where a compositor without the fractional protocol rounds it
// up to a whole one, and its integer scale wherever those sizes do not say one clearly.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/wayland/cursor.h"
#include "ui/wayland/surface_scale.h"

namespace forms {
// A failure prints the fraction.
void PrintTo(Scale s, std::ostream* out) {
    *out << s.numerator << "/" << s.denominator;
}
void PrintTo(Size s, std::ostream* out) {
    *out << s.width << " x " << s.height;
}
}  // namespace forms

using forms::Scale;
using forms::wayland::OutputState;

TEST(OutputScale, TheLogicalSizeGivesTheFractionalScaleTheCompositorRoundedUpElseTheIntegerOneIsKept) {
    struct Case {
        const char* what;
        OutputState output;
        bool fractional;
        Scale expected;
    };
    Case const cases[] = {
        // sway 1.7 lays out 2000 / 1.5 as 1333 rows, dropping the third.
        {"sway at 1.5", {2, 2400, 2000, false, 1600, 1333}, true, {3, 2}},
        {"sway at 1.25", {2, 2400, 2000, false, 1920, 1600}, true, {5, 4}},
        {"both sides cut", {2, 1366, 768, false, 1092, 614}, true, {5, 4}},
        {"below 1", {1, 1500, 1200, false, 2000, 1600}, true, {3, 4}},
        {"turned a quarter", {2, 2400, 1800, true, 1200, 1600}, true, {3, 2}},
        {"turned, not said so", {2, 2400, 1800, false, 1200, 1600}, true, {2, 1}},
        // What the integer scale says already.
        {"whole", {2, 2400, 2000, false, 1200, 1000}, true, {2, 1}},
        // mutter's physical layout: the logical size is the mode's, the buffer scale is 2.
        {"laid out in device pixels", {2, 2400, 2000, false, 2400, 2000}, true, {2, 1}},
        {"no viewport, or the compositor's own fractional scale", {2, 2400, 2000, false, 1600, 1333}, false, {2, 1}},
        {"no logical size", {2, 2400, 2000, false, 0, 0}, true, {2, 1}},
        {"no mode", {2, 0, 0, false, 1600, 1333}, true, {2, 1}},
        // Not rounded up to the integer scale the compositor says: not its scale.
        {"rounded down", {1, 2400, 2000, false, 1600, 1333}, true, {1, 1}},
        {"rounded up by two", {3, 2400, 2000, false, 1600, 1333}, true, {3, 1}},
        {"the sides disagree", {2, 2400, 2000, false, 1600, 2000}, true, {2, 1}},
        // Outside the scales the program takes.
        {"below 0.5", {1, 1000, 800, false, 2500, 2000}, true, {1, 1}},
        {"8.5, said as 8", {8, 17000, 8500, false, 2000, 1000}, true, {8, 1}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(forms::wayland::output_scale(c.output, c.fractional), c.expected) << c.what;
}

// The room a window opens in where the compositor suggests none: the output's logical size,
// from zxdg_output_v1 where it said one, else from its mode and integer scale.
TEST(OutputLogicalSize, TheSaidSizeElseTheModeOverTheScaleRoundedDownAndTurnedElseNone) {
    struct Case {
        const char* what;
        OutputState output;
        forms::Size expected;
    };
    Case const cases[] = {
        {"said", {2, 2400, 1800, false, 1600, 1200}, {1600, 1200}},
        {"said, the output turned: the said size is turned already", {2, 2400, 1800, true, 900, 1200}, {900, 1200}},
        {"not said: the mode over the scale", {2, 800, 600, false, 0, 0}, {400, 300}},
        {"an odd mode rounded down, so the window fits", {3, 1001, 601, false, 0, 0}, {333, 200}},
        {"turned a quarter: the mode's height is the width", {2, 800, 600, true, 0, 0}, {300, 400}},
        {"one side said only: the mode's", {1, 1024, 768, false, 1024, 0}, {1024, 768}},
        {"no mode, none said", {2, 0, 0, false, 0, 0}, {0, 0}},
        {"smaller than its scale", {8, 7, 600, false, 0, 0}, {0, 0}},
        {"a scale out of bounds counts as 8", {1000, 1600, 1600, false, 0, 0}, {200, 200}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(forms::wayland::logical_size(c.output), c.expected) << c.what;
}

// The arrow's buffer scale: the compositor refuses a buffer whose sides the scale does not
// divide (sway 1.10 ends the client), and a theme has only a few sizes.
TEST(CursorBufferScale, ADivisorOfBothSidesAtMostTheScaleShowingNearestTheThemesSize) {
    struct Case {
        int width, height, pixels, scale, expected;
    };
    Case const cases[] = {
        {24, 24, 24, 1, 1},  // the theme's size at scale 1
        {48, 48, 24, 2, 2},  // its size times the scale, as loaded
        {64, 64, 24, 3, 2},  // Adwaita's nearest to 72: 64 is not a multiple of 3
        {96, 96, 24, 5, 4},  // nearest to 120: 96, shown at 24
        {96, 96, 24, 8, 4},  // nearest to 192: 96 at 4 is 24, at 8 only 12
        {96, 96, 24, 6, 4},  // 16 at 6 is farther from 24 than 24 at 4
        {30, 30, 24, 2, 1},  // 15 at 2 is farther than 30 at 1
        {32, 32, 24, 2, 2},  // 16 and 32 come as near: the sharper
        {25, 24, 24, 8, 1},  // no common divisor
        {0, 0, 24, 8, 8},    // an empty image divides by anything; no division by zero
        {96, 96, 24, 1, 1},  // never above the surface's scale
        {4096, 4096, 256, 8, 8},
    };
    for (Case const& c : cases)
        EXPECT_EQ(forms::wayland::cursor_buffer_scale(c.width, c.height, c.pixels, c.scale), c.expected)
            << c.width << " x " << c.height << " for " << c.pixels << " at " << c.scale;
}
