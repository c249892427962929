// Medians, minima and maxima of timed samples, printed as rows of the one results table.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t n = 0;
};

// The middle sample (mean of the two middle ones for an even count); zeros when empty.
inline Summary summarize(std::vector<double> v) {
    Summary s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.n = v.size();
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

// One row: | what | n | median | min | max | unit | ratio |. `ratio` may be empty.
inline void row(const std::string& what, const Summary& s, const char* unit, const std::string& ratio) {
    std::printf("| %-44s | %3zu | %10.3f | %10.3f | %10.3f | %-4s | %s |\n", what.c_str(), s.n, s.median, s.min, s.max,
                unit, ratio.c_str());
    std::fflush(stdout);
}

// "1.23x <name> (target <= 1.5x: met)" or without a target when `target` is 0.
inline std::string ratio(double a, double b, const std::string& of, double target = 0) {
    char buf[160];
    if (a <= 0 || b <= 0)
        return "n/a";
    double const r = a / b;
    if (target > 0)
        std::snprintf(buf, sizeof buf, "%.2fx %s (target <= %gx: %s)", r, of.c_str(), target,
                      r <= target ? "met" : "MISSED");
    else
        std::snprintf(buf, sizeof buf, "%.2fx %s", r, of.c_str());
    return buf;
}

}  // namespace bench
