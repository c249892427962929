// tplot built for another architecture (s390x in make test-arch, a big-endian client) in an
// Xvfb of the test's own: it starts, a click draws the pixels the headless program predicts,
// and it closes, both through shared memory and through the connection.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

TEST(ForeignWindow, StartsClicksAndClosesShowingThePredictedPixels) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
    };
    for (Case const& c : {Case{"MIT-SHM", {}}, Case{"without MIT-SHM", {"-extension", "MIT-SHM"}}}) {
        SCOPED_TRACE(c.what);
        XServer x("1600x1200x24", c.options);
        Tplot app(x);
        Image const face = app.capture();
        EXPECT_EQ(face.width, 862);
        EXPECT_EQ(std::set<Rgb>(face.pixels.begin(), face.pixels.end()), std::set<Rgb>{btnface});
        Image const drawn = app.click(400, 300);
        ASSERT_EQ(drawn.width, 862) << "no repaint after the click; " << app.output();
        EXPECT_EQ(mismatch(drawn, predicted({click_step})), "");
        // Resized and drawn again at the new scale, beyond the first bitmap's edge the face.
        ASSERT_EQ(app.resize(1000, 800).width, 1000);
        Image const larger = app.click();
        EXPECT_EQ(mismatch(larger, predicted({click_step, {1000, 800}, click_step})), "");

        x.send_delete_window(app.window());
        auto const status = app.process().wait_exit(patience);
        ASSERT_TRUE(status.has_value()) << "still running after the close request";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_EQ(app.output(), "");
    }
}
