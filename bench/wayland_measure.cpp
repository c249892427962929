// tplot on Wayland, measured from outside: exec to the first frame weston shows, peak memory
// after the first click, and the shared objects mapped, with the compositor's title bar and
// with libdecor's. Weston runs nested in an Xvfb of its own, with the tests' module in it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "tests/support/proc.h"
#include "tests/wayland/weston.h"

namespace {

struct Results {
    std::vector<double> first_frame;  // ms
    std::vector<double> peak;         // MiB
    std::vector<double> objects;
};

// One start: its first frame, then one click and what it left resident at the most.
void run_once(e2e::Weston& weston, Results& r) {
    auto const t0 = std::chrono::steady_clock::now();
    e2e::WaylandTplot app(weston);
    auto const shown = weston.first_shown(app.process().pid());
    if (!shown)
        throw std::runtime_error("weston reported no first frame");
    r.first_frame.push_back(std::chrono::duration<double, std::milli>(*shown - t0).count());
    if (app.click().width != 862)
        throw std::runtime_error("no picture after the click: " + app.output());
    r.peak.push_back(static_cast<double>(proc::status_field(app.process().pid(), "VmHWM")) / 1024);
    r.objects.push_back(static_cast<double>(proc::shared_objects(app.process().pid()).size()));
}

std::string budget(double value, double limit) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "target <= %.0f MiB: %s", limit, value <= limit ? "met" : "MISSED");
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RUNS\n", argv[0]);
        return 2;
    }
    int const runs = std::atoi(argv[1]);
    try {
        e2e::XServer x;
        // Plain xdg-shell with the compositor's decorations, then libdecor's.
        struct Mode {
            const char* name;
            bool server_decorations;
            double memory_target;
        };
        for (Mode const m : {Mode{"server-side title bar", true, 12}, Mode{"libdecor", false, 26}}) {
            e2e::Weston weston(x, m.server_decorations);
            Results r;
            for (int i = 0; i < runs; ++i)
                run_once(weston, r);
            std::string const tail = std::string(", Wayland, ") + m.name;
            bench::row("start-up: exec -> first frame" + tail, bench::summarize(r.first_frame), "ms", "");
            auto const peak = bench::summarize(r.peak);
            bench::row("peak RSS after the first click" + tail, peak, "MiB", budget(peak.median, m.memory_target));
            bench::row("shared objects mapped" + tail, bench::summarize(r.objects), "", "");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wayland_measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
