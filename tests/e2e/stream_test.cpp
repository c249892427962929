// The real tplot started as a shell or a desktop may start it: its output streams closed
// (`>&- 2>&-`), or stderr a pipe whose reader has gone. Error lines then go nowhere, but
// the message box still appears and every exit code stays the program's own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <optional>
#include <string>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

struct Case {
    const char* what;
    Streams streams;
};
constexpr Case cases[] = {
    {"stdout and stderr closed", Streams::Closed},
    {"all three standard streams closed", Streams::AllClosed},
    {"stderr closed", Streams::ClosedStderr},
    {"stderr a broken pipe", Streams::BrokenStderr},
};

// "exit N" or "signal N", for messages.
std::string describe(std::optional<int> status) {
    if (!status)
        return "still running";
    if (WIFSIGNALED(*status))
        return "ended by signal " + std::to_string(WTERMSIG(*status));
    return "exit " + std::to_string(WEXITSTATUS(*status));
}

bool exited_with(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

}  // namespace

TEST(Streams, WhenTheServerGoesAwayItExitsWithOne) {
    for (auto const& c : cases) {
        XServer x;
        Tplot app(x, c.streams);
        ASSERT_EQ(app.click().at(26, 490), blue) << c.what;
        x.disconnect();
        ::kill(x.process().pid(), SIGKILL);
        auto const status = app.process().wait_exit(1s);
        EXPECT_TRUE(exited_with(status, 1)) << c.what << ": " << describe(status);
        // Its line went to stderr, which nobody reads; stdout stays clean.
        EXPECT_EQ(app.output(), "") << c.what;
    }
}

TEST(Streams, AnErrorIsShownInItsBoxAndACloseAfterItEndsTheProgramWithZero) {
#ifdef TPLOT_SANITIZED
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    for (auto const& c : cases) {
        XServer x;
        Tplot app(x, c.streams);
        // No room for a 20000 x 20000 bitmap: the click fails, and before it the window's own
        // surface at that size does. Each failure writes an error line.
        app.process().limit_address_space(app.process().virtual_bytes() + (512u << 20));
        x.resize(app.window(), 20000, 20000);
        ASSERT_TRUE(wait_until([&] { return x.geometry(app.window()).width == 20000; })) << c.what;
        x.click(app.window(), 5, 5);
        WindowId box = 0;
        if (!wait_until([&] { return (box = x.find_window("tplot")) != 0; })) {
            ADD_FAILURE() << c.what << ": no message box; " << describe(app.process().wait_exit(0ms));
            continue;
        }
        x.press_key(box, "Return");
        ASSERT_TRUE(wait_until([&] { return x.find_window("tplot") == 0; })) << c.what << ": the box stays";
        // The loop goes on: at a size that fits, a click draws.
        EXPECT_EQ(app.resize(862, 720).width, 862) << c.what << ": " << describe(app.process().wait_exit(0ms));
        EXPECT_EQ(app.click().at(26, 490), blue) << c.what << ": " << describe(app.process().wait_exit(0ms));

        x.send_delete_window(app.window());
        auto const status = app.process().wait_exit(1s);
        EXPECT_TRUE(exited_with(status, 0)) << c.what << ": " << describe(status) << " a second after the close";
        EXPECT_EQ(app.output(), "") << c.what;
    }
}
