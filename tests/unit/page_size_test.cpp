// The page's scale from devicePixelRatio, as the browsers state it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/web/page_size.h"

using forms::Scale;

TEST(PageScale, TheRatioIsTheFractionTheBrowserHeldInFloatingPoint) {
    struct Case {
        double ratio;
        Scale expected;
    };
    Case const cases[] = {
        {1, {1, 1}},
        {1.5, {3, 2}},
        {2, {2, 1}},
        {1.25, {5, 4}},
        // Chromium's zoom in single precision: 110 %, 67 %, and 110 % on a screen at 1.25.
        {static_cast<double>(1.1F), {11, 10}},
        {static_cast<double>(2.0F / 3), {2, 3}},
        {static_cast<double>(1.375F), {11, 8}},
        // Firefox's 60 app units per CSS pixel over those per device pixel: 110 % and 133 %.
        {60.0 / 55, {12, 11}},
        {60.0 / 45, {4, 3}},
        // No small fraction near: the first within a millionth, else the nearest of the
        // denominators up to 1000.
        {std::sqrt(2.0), {1393, 985}},
        {std::exp(1.0) / 2, {632, 465}},
        // Within the desktop's scales; a ratio that is no number, or none, is 1.
        {0.3, {1, 2}},
        {0.5, {1, 2}},
        {8, {8, 1}},
        {10, {8, 1}},
        {std::numeric_limits<double>::infinity(), {8, 1}},
        {0, {1, 1}},
        {-2, {1, 1}},
        {std::nan(""), {1, 1}},
    };
    for (auto const& c : cases) {
        Scale const got = forms::web::scale_of(c.ratio);
        EXPECT_EQ(got.numerator, c.expected.numerator) << c.ratio;
        EXPECT_EQ(got.denominator, c.expected.denominator) << c.ratio;
    }
}
