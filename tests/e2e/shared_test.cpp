// What tplot does alike on every platform, once for all of them, over each driver of the
// test program (tests/e2e/shared.h): the pixels are those the same program computes headless.
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "tests/e2e/shared.h"

using namespace e2e;

namespace e2e {
// For gtest's messages: the driver's name, not its bytes.
void PrintTo(const Driver& driver, std::ostream* out) {
    *out << driver.name;
}
}  // namespace e2e

namespace {

class Shared : public ::testing::TestWithParam<Driver> {};

std::string driver_name(const ::testing::TestParamInfo<Driver>& info) {
    return info.param.name;
}

std::set<Rgb> colours(const Image& img) {
    return {img.pixels.begin(), img.pixels.end()};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Platform, Shared, ::testing::ValuesIn(drivers()), driver_name);

// Each size needs a program whose bitmap is not made yet: one is started for each.
TEST_P(Shared, ResizedBeforeTheFirstClickThePlotFillsTheNewSize) {
    std::unique_ptr<Session> const session = GetParam().session();
    for (auto const& [width, height] : GetParam().sizes) {
        std::unique_ptr<App> const t = session->start();
        Image const before = t->resize(width, height);
        ASSERT_EQ(before.width, width) << width << "x" << height << ": " << t->output();
        EXPECT_EQ(colours(before), std::set<Rgb>{btnface}) << width << "x" << height;
        Image const after = t->click(0, 0);
        ASSERT_EQ(after.width, width) << width << "x" << height;
        EXPECT_EQ(mismatch(after, predicted({{width, height}, click_step})), "") << width << "x" << height;
    }
}
