// What tplot does alike on every platform, once for all of them, over each driver of the
// test program (tests/e2e/shared.h): the pixels are those the same program computes headless,
// a close ends it with 0, and idle it uses no CPU.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <thread>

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

TEST_P(Shared, ClosedThroughTheWindowSystemItExitsWithZeroWithinASecond) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_EQ(t->click(10, 10).at(26, 490), blue);
    t->close();
    auto const status = t->process().wait_exit(1s);
    ASSERT_TRUE(status.has_value()) << "still running a second after the close request";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(t->output(), "");
}

TEST_P(Shared, IdleItUsesNoCpu) {
    std::unique_ptr<Session> const session = GetParam().session();
    std::unique_ptr<App> const t = session->start();
    ASSERT_EQ(t->click(10, 10).at(26, 490), blue);
    std::uint64_t const before = t->process().cpu_ns();
    std::this_thread::sleep_for(GetParam().idle);
    std::uint64_t const used = t->process().cpu_ns() - before;
    EXPECT_LT(used, 10'000'000u) << used << " ns of CPU in " << GetParam().idle.count() << " ms of idleness";
}
