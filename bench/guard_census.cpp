// How often the exact-arithmetic guard fires: every rounding site of every image size up to a
// bound, each native value tested as a click tests it. Prints the counts and every value caught.
//   guard_census [MAX_WIDTH [MAX_HEIGHT [MAX_DOT_SIZE]]]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plot/exact/extended.h"
#include "plot/exact/pixels.h"
#include "plot/formulas.h"
#include "plot/pixels.h"
#include "plot/plot.h"

namespace {

std::mutex out_mutex;
std::atomic<std::uint64_t> differing{0};

// Prints one caught value: the site, its arguments, the native and the exact pixel.
void caught(const char* site, const std::string& where, long double native, int exact) {
    if (plot::round_to_pixel(native) != exact)
        ++differing;
    std::lock_guard const lock(out_mutex);
    std::printf("%s %s native %.12Lf -> %d, exact %d\n", site, where.c_str(), native, plot::round_to_pixel(native),
                exact);
}

// Runs body(k) for k = first .. last on every CPU.
template <class Body>
void parallel(std::int32_t first, std::int32_t last, Body body) {
    std::atomic<std::int32_t> next{first};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1U, std::thread::hardware_concurrency()); ++t)
        threads.emplace_back([&] {
            for (std::int32_t k; (k = next++) <= last;)
                body(k);
        });
    for (auto& t : threads)
        t.join();
}

}  // namespace

int main(int argc, char** argv) {
    std::int32_t const max_width = argc > 1 ? std::atoi(argv[1]) : 4096;
    std::int32_t const max_height = argc > 2 ? std::atoi(argv[2]) : 4096;
    std::int32_t const max_dot = argc > 3 ? std::atoi(argv[3]) : 1 << 24;
    std::atomic<std::uint64_t> curve_hits{0};
    std::atomic<std::uint64_t> dot_hits{0};

    // The curve: each column's 1 - T(x) once per width, then times every height, as the native
    // curve value is (1 - T(x)) * ymax.
    parallel(1, max_width - 1, [&](std::int32_t last) {
        for (std::int32_t i = 1; i <= last; ++i) {
            long double const a = 1.0L - T(static_cast<double>(plot::column_x<long double>(i, last)));
            for (std::int32_t height = 1; height < max_height; ++height) {
                long double const v = a * height;
                if (plot::near_half(v, height)) {
                    ++curve_hits;
                    caught("curve", std::to_string(i) + "/" + std::to_string(last) + " ymax " + std::to_string(height),
                           v, plot::exact::curve_row(i, last, height));
                }
            }
        }
    });
    // The dots' columns and rows, over xmax or ymax up to the dot bound.
    parallel(1, max_dot, [&](std::int32_t size) {
        for (std::int32_t j = 1; j <= npoints; ++j) {
            std::string const where = "j " + std::to_string(j) + " size " + std::to_string(size);
            if (long double const px = plot::dot_column_value<long double>(j, npoints, size);
                plot::near_half(px, size)) {
                ++dot_hits;
                caught("column", where, px, plot::exact::dot_column(j, npoints, size));
            }
            if (auto const r = plot::red_row_value<long double>(j, npoints, size); plot::near_half(r, size)) {
                ++dot_hits;
                caught("red", where, r, plot::exact::red_row(j, npoints, size));
            }
            if (auto const b = plot::blue_row_value<long double>(j, size); plot::near_half(b, size)) {
                ++dot_hits;
                caught("blue", where, b, plot::exact::blue_row(j, size));
            }
        }
    });
    double const curve_points = 0.5 * max_width * (max_width - 1.0) * (max_height - 1.0);
    double const dot_points = 3.0 * npoints * max_dot;
    std::printf("curve: %llu of %.4g values (widths < %d, heights < %d): %.3g\n",
                static_cast<unsigned long long>(curve_hits), curve_points, max_width, max_height,
                static_cast<double>(curve_hits) / curve_points);
    std::printf("dots: %llu of %.4g values (sizes <= %d): %.3g\n", static_cast<unsigned long long>(dot_hits),
                dot_points, max_dot, static_cast<double>(dot_hits) / dot_points);
    std::printf("native pixel differing from the exact one among them: %llu\n",
                static_cast<unsigned long long>(differing));
}
