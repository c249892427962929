// Draw: one click's wissen and drawing into the bitmap, beside a plain fill of a bitmap of the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/unit1.h"
#include "bench/gbench.h"
#include "bench/stats.h"
#include "plot/pixels.h"
#include "plot/plot.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

namespace {

// The program as a click finds it: Form1 read from its definition, at the given client size,
// with the bitmap already made by an earlier click, so that only the drawing is timed.
class Program {
public:
    Program(int width, int height) : m_app(app::start(std::make_unique<forms::NullBackend>(no_events, m_record))) {
        Form1->SetClientSize(width, height);
        Form1->tekenen(nullptr);
    }

private:
    inline static const std::vector<forms::NullBackend::Burst> no_events;
    forms::NullBackend::Record m_record;
    std::unique_ptr<TApplication> m_app;
};

void BM_Draw(benchmark::State& state) {
    Program const program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    while (state.KeepRunning()) {
        Form1->tekenen(nullptr);
        benchmark::ClobberMemory();
    }
}

// Clicks without the exact-arithmetic guard (the native rounding alone, the drawing as it was
// before the guard) and with it, in pairs on one bitmap, the order changing each pair, so that
// a busy machine weighs on both alike: the unguarded clicks' times, and each pair's ratio.
struct GuardPairs {
    std::vector<double> without;
    std::vector<double> ratios;
};
GuardPairs guard_pairs(int width, int height, int pairs) {
    Program const program(width, height);
    GuardPairs out;
    for (int n = 0; n < pairs; ++n) {
        double times[2] = {};  // with, without
        for (int k = 0; k < 2; ++k) {
            bool const with = (k == 0) == (n % 2 == 0);
            plot::exact_guard = with;
            auto const start = std::chrono::steady_clock::now();
            Form1->tekenen(nullptr);
            times[with ? 0 : 1] =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
        out.without.push_back(times[1]);
        out.ratios.push_back(times[0] / times[1]);
    }
    plot::exact_guard = true;
    return out;
}

// A part of the drawing on its own: the curve's rows for every column, without painting.
void BM_Rows(benchmark::State& state) {
    Program const program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<int> rows(static_cast<std::size_t>(xmax));
    while (state.KeepRunning()) {
        plot::curve_rows(1, xmax, ymax, rows);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}

void BM_Fill(benchmark::State& state) {
    std::vector<gfx::Pixel> pixels(static_cast<std::size_t>(state.range(0) * state.range(1)));
    gfx::Pixel const white = gfx::to_pixel(clWhite);
    while (state.KeepRunning()) {
        std::fill(pixels.begin(), pixels.end(), white);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Draw)->Apply(bench::sizes_of);
BENCHMARK(BM_Rows)->Apply(bench::sizes_of);
BENCHMARK(BM_Fill)->Apply(bench::sizes_of);

}  // namespace

int main(int argc, char** argv) {
    auto times = bench::run(argc, argv);
    for (auto const& s : bench::sizes) {
        std::string const args = bench::args_of(s);
        std::string const size = bench::size_of(s);
        bench::Summary const draw = bench::summarize(times["BM_Draw/" + args]);
        bench::Summary const fill = bench::summarize(times["BM_Fill/" + args]);
        bench::row("draw: one click into the bitmap, " + size, draw, "us",
                   bench::ratio(draw.median, fill.median, "the fill", 1.5));
        bench::row("  floor: std::fill of the bitmap, " + size, fill, "us", "");
        if (s[0] == 862) {
            GuardPairs const pairs = guard_pairs(s[0], s[1], 2000);
            bench::row(
                "  draw without the exact guard, " + size, bench::summarize(pairs.without), "us",
                bench::ratio(bench::summarize(pairs.ratios).median, 1, "with the guard to without, by pairs", 1.02));
        }
        bench::Summary const rows = bench::summarize(times["BM_Rows/" + args]);
        bench::row("  part of draw: the curve's rows alone, " + size, rows, "us",
                   bench::ratio(rows.median, fill.median, "the fill"));
    }
    benchmark::Shutdown();
}
