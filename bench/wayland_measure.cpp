// tplot on Wayland, measured from outside: exec to the first frame weston shows, peak memory
// after the first click, and the shared objects mapped, with the compositor's title bar and
// with libdecor's; and the memory a click leaves at scales 1, 2 and 8, beside X11's. Weston runs nested in an Xvfb of
// its own, with the tests' module in it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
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

// At TPLOT_SCALE `scale`, after one click and a second for the compositor to release what it
// holds: the most resident (the click's paint) and what the idle window keeps, in MiB.
struct Held {
    std::vector<double> peak;
    std::vector<double> idle;
};
template <class App>
void measure_after_click(App& app, Held& h) {
    if (app.click().width == 0)
        throw std::runtime_error("no picture after the click: " + app.output());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    h.peak.push_back(static_cast<double>(proc::status_field(app.process().pid(), "VmHWM")) / 1024);
    h.idle.push_back(static_cast<double>(proc::status_field(app.process().pid(), "VmRSS")) / 1024);
}

std::string times(double value, double of) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f x X11's", value / of);
    return buf;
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
        // Memory at scales 1, 2 and 8, beside X11's: the picture is 862 x 720 times the
        // scale squared, 152 MiB at 8; X11 shows the bitmap from memory it shares with the
        // server, Wayland composes it into a buffer of its own.
        e2e::Weston weston(x, true);
        // Room for the window at scale 8 and its designed place: 6896 x 5760 at (1536, 856).
        e2e::XServer large("8448x6656x24");
        for (const char* scale : {"1", "2", "8"}) {
            std::string const env = std::string("TPLOT_SCALE=") + scale;
            Held on_x11;
            Held on_wayland;
            for (int i = 0; i < runs; ++i) {
                e2e::Tplot x11_app(large, e2e::Streams::Captured, "", "", {env});
                measure_after_click(x11_app, on_x11);
                e2e::WaylandTplot wayland_app(weston, {env});
                measure_after_click(wayland_app, on_wayland);
            }
            std::string const at = std::string(" at scale ") + scale;
            auto const x_peak = bench::summarize(on_x11.peak);
            auto const x_idle = bench::summarize(on_x11.idle);
            auto const w_peak = bench::summarize(on_wayland.peak);
            auto const w_idle = bench::summarize(on_wayland.idle);
            bench::row("peak RSS after a click" + at + ", X11", x_peak, "MiB", "");
            bench::row("peak RSS after a click" + at + ", Wayland", w_peak, "MiB", times(w_peak.median, x_peak.median));
            bench::row("RSS idle after a click" + at + ", X11", x_idle, "MiB", "");
            bench::row("RSS idle after a click" + at + ", Wayland", w_idle, "MiB", times(w_idle.median, x_idle.median));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wayland_measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
