// Checks the end-to-end tests share: how the program ended, what it wrote, and whether it runs
// under the sanitizers (which change what memory limits and growth mean).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

#ifdef TPLOT_SANITIZED
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

// How often `needle` occurs in `text`.
inline int count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// Exited by itself within a second, with `code`.
inline void expect_exit(Process& p, int code, const std::string& what) {
    auto const status = p.wait_exit(1s);
    ASSERT_TRUE(status.has_value()) << what << ": still running a second later";
    ASSERT_TRUE(WIFEXITED(*status)) << what << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), code) << what;
}

// One line that says it is tplot speaking.
inline void expect_one_clear_line(const std::string& output) {
    EXPECT_EQ(output.rfind("tplot: ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.empty() ? '\0' : output.back(), '\n') << output;
}

}  // namespace e2e
