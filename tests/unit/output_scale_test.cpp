// An output's scale on Wayland from what it says of itself: the fractional one its logical
// size gives against its mode, where a compositor without the fractional protocol rounds it
// up to a whole one, and its integer scale wherever those sizes do not say one clearly.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/wayland/surface_scale.h"

namespace forms {
// A failure prints the fraction.
void PrintTo(Scale s, std::ostream* out) {
    *out << s.numerator << "/" << s.denominator;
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
