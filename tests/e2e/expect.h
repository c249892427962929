// Checks the end-to-end tests share: what the program wrote, and whether it runs under the
// sanitizers (which change what memory limits and growth mean).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// One line that says it is tplot speaking.
inline void expect_one_clear_line(const std::string& output) {
    EXPECT_EQ(output.rfind("tplot: ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.empty() ? '\0' : output.back(), '\n') << output;
}

}  // namespace e2e
