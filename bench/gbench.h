// What the Google Benchmark binaries share: the three sizes, and a run that interleaves the
// repetitions and hands back every repetition's time by name.
#pragma once

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline constexpr int sizes[][2] = {{862, 720}, {1920, 1080}, {3840, 2160}};

// Registers a benchmark at each of the sizes, 15 repetitions, in microseconds.
inline void sizes_of(benchmark::internal::Benchmark* b) {
    for (auto const& s : sizes)
        b->Args({s[0], s[1]});
    b->Repetitions(15)->MinTime(0.02)->Unit(benchmark::kMicrosecond);
}

// "862/720", as Google Benchmark names a run's arguments, and "862x720" for the table.
inline std::string args_of(const int (&s)[2]) {
    return std::to_string(s[0]) + "/" + std::to_string(s[1]);
}
inline std::string size_of(const int (&s)[2]) {
    return std::to_string(s[0]) + "x" + std::to_string(s[1]);
}

// Keeps every repetition's time per iteration (microseconds), by "name/args".
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto const& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name + "/" + r.run_name.args].push_back(r.GetAdjustedRealTime());
    }
    std::map<std::string, std::vector<double>> times;
};

// Runs the registered benchmarks with the repetitions of ours and of the floor interleaved,
// so that a slow spell of the machine falls on both alike; flags given on the command line
// come after and win. Google Benchmark's own report goes to stderr; the table goes to stdout.
inline std::map<std::string, std::vector<double>> run(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Collector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    return std::move(collector.times);
}

}  // namespace bench
