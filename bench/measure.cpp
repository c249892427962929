// Start-up, click-to-picture, peak memory, shared objects and idle CPU of tplot and the two bare
// programs, measured from outside: spawned here, watched through DAMAGE on the root window,
// clicked through XTest.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>  // environ

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/stats.h"
#include "tests/support/proc.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Program {
    std::string name;
    std::string path;
};

// A running program and the top-level window it showed.
struct Session {
    pid_t pid = 0;
    ::Window window = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool mapped = false;
};

class Watcher {
public:
    Watcher() {
        m_d = XOpenDisplay(nullptr);
        if (m_d == nullptr)
            throw std::runtime_error("cannot open the display");
        int error_base = 0;
        int major = 0;
        int minor = 0;
        if (XDamageQueryExtension(m_d, &m_damage_event, &error_base) == False)
            throw std::runtime_error("the display has no DAMAGE extension");
        if (XTestQueryExtension(m_d, &error_base, &error_base, &major, &minor) == False)
            throw std::runtime_error("the display has no XTEST extension");
        m_root = DefaultRootWindow(m_d);
        XSelectInput(m_d, m_root, SubstructureNotifyMask);
        // On the root, DAMAGE reports drawing into every window on it.
        m_damage = XDamageCreate(m_d, m_root, XDamageReportRawRectangles);
        XSync(m_d, False);
    }
    ~Watcher() { XCloseDisplay(m_d); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Handles events until `done` holds or `timeout_ms` passes; false on timeout.
    // `on_damage` sees every damaged rectangle (root coordinates).
    bool wait(Session& s, double timeout_ms, const std::function<bool()>& done,
              const std::function<void(const XRectangle&)>& on_damage = {}) {
        auto const t0 = Clock::now();
        for (;;) {
            while (XPending(m_d) > 0) {
                XEvent e;
                XNextEvent(m_d, &e);
                track(s, e);
                if (e.type == m_damage_event + XDamageNotify && on_damage)
                    on_damage(reinterpret_cast<XDamageNotifyEvent&>(e).area);
                if (done())
                    return true;
            }
            if (done())
                return true;
            double const left = timeout_ms - ms_since(t0);
            if (left <= 0)
                return false;
            pollfd p{ConnectionNumber(m_d), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left) + 1);
        }
    }

    // Waits for the first damage that covers the window's bottom-right pixel (painted last)
    // once the window is mapped, then reads that pixel back. Returns the pixel, or -1 on timeout.
    long picture(Session& s, double timeout_ms) {
        bool hit = false;
        auto const corner = [&](const XRectangle& r) {
            if (!s.mapped)
                return;
            int const cx = s.x + s.w - 1;
            int const cy = s.y + s.h - 1;
            if (cx >= r.x && cx < r.x + r.width && cy >= r.y && cy < r.y + r.height)
                hit = true;
        };
        auto const seen = [&] { return hit; };
        if (!wait(s, timeout_ms, seen, corner))
            return -1;
        XImage* img = XGetImage(m_d, s.window, s.w - 1, s.h - 1, 1, 1, AllPlanes, ZPixmap);
        long const p = img != nullptr ? static_cast<long>(XGetPixel(img, 0, 0) & 0xFFFFFF) : -1;
        if (img != nullptr)
            XDestroyImage(img);
        return p;
    }

    void click(const Session& s) {
        XTestFakeMotionEvent(m_d, DefaultScreen(m_d), s.x + s.w / 2, s.y + s.h / 2, CurrentTime);
        XTestFakeButtonEvent(m_d, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_d, 1, False, CurrentTime);
        XFlush(m_d);
    }

    void resize(const Session& s, int w, int h) {
        XResizeWindow(m_d, s.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(m_d);
    }

    // Forgets the damage queued and gathered so far; keeps track of the window.
    void drain(Session& s) {
        XDamageSubtract(m_d, m_damage, None, None);
        XSync(m_d, False);
        while (XPending(m_d) > 0) {
            XEvent e;
            XNextEvent(m_d, &e);
            track(s, e);
        }
    }

    void track(Session& s, const XEvent& e) const {
        switch (e.type) {
        case CreateNotify:
            if (s.window == 0 && e.xcreatewindow.parent == m_root) {
                s.window = e.xcreatewindow.window;
                s.x = e.xcreatewindow.x;
                s.y = e.xcreatewindow.y;
                s.w = e.xcreatewindow.width;
                s.h = e.xcreatewindow.height;
            }
            break;
        case ConfigureNotify:
            if (e.xconfigure.window == s.window) {
                s.x = e.xconfigure.x;
                s.y = e.xconfigure.y;
                s.w = e.xconfigure.width;
                s.h = e.xconfigure.height;
            }
            break;
        case MapNotify:
            if (e.xmap.window == s.window)
                s.mapped = true;
            break;
        case DestroyNotify:
            if (e.xdestroywindow.window == s.window)
                s.mapped = false, s.window = ~0UL;
            break;
        default: break;
        }
    }

private:
    ::Display* m_d = nullptr;
    ::Window m_root = 0;
    Damage m_damage = 0;
    int m_damage_event = 0;
};

pid_t spawn(const std::string& path) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start " + path);
    return pid;
}

// Ends the program (SIGTERM, then SIGKILL after 3 s) and waits for its window to go.
void stop(Watcher& x, Session& s) {
    proc::stop(s.pid);
    if (s.window != 0)
        x.wait(s, 2000, [&] { return s.window == ~0UL; });
    x.drain(s);
}

// Starts the program and waits for its first frame; the time from exec to it, or throws.
double start(Watcher& x, const Program& p, Session& s) {
    s = {};
    x.drain(s);
    auto const t0 = Clock::now();
    s.pid = spawn(p.path);
    long const pixel = x.picture(s, 10000);
    double const t = ms_since(t0);
    if (pixel < 0) {
        stop(x, s);
        throw std::runtime_error(p.name + ": no first frame within 10 s");
    }
    if (pixel != 0xF0F0F0)
        std::fprintf(stderr, "%s: first frame's corner is %06lx, not the expected f0f0f0\n", p.name.c_str(), pixel);
    return t;
}

struct Results {
    std::vector<double> startup, first_click, click, click_big, hwm_small, hwm_big, growth, idle_cpu, idle_wakeups,
        shared_objects;
};
// One row's samples, as a member of Results.
using Series = std::vector<double> Results::*;

double click_once(Watcher& x, Session& s) {
    x.drain(s);
    auto const t0 = Clock::now();
    x.click(s);
    if (x.picture(s, 5000) < 0)
        throw std::runtime_error("no new picture within 5 s of a click");
    return ms_since(t0);
}

// A fresh process at the designed size, idle for a moment after its first frame as a user's
// would be, clicked once: what the user waits for. Memory and libraries after that click.
void first_click(Watcher& x, const Program& p, Results& r) {
    Session s;
    r.startup.push_back(start(x, p, s));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.first_click.push_back(click_once(x, s));
    r.hwm_small.push_back(static_cast<double>(proc::status_field(s.pid, "VmHWM")) / 1024);
    r.shared_objects.push_back(static_cast<double>(proc::shared_objects(s.pid).size()));
    stop(x, s);
}

// One run at the designed size: the clicks after the first, growth per click, then idle.
void clicks(Watcher& x, const Program& p, int n, Results& r) {
    Session s;
    start(x, p, s);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    long rss_first = 0;
    for (int i = 0; i < n; ++i) {
        double const t = click_once(x, s);
        if (i == 0)
            rss_first = proc::status_field(s.pid, "VmRSS");
        else
            r.click.push_back(t);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.growth.push_back(static_cast<double>(proc::status_field(s.pid, "VmRSS") - rss_first) / (n > 1 ? n - 1 : 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto const cpu0 = proc::cpu_ns(s.pid);
    long const w0 =
        proc::status_field(s.pid, "voluntary_ctxt_switches") + proc::status_field(s.pid, "nonvoluntary_ctxt_switches");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    r.idle_cpu.push_back(static_cast<double>(proc::cpu_ns(s.pid) - cpu0) / 1e6);
    r.idle_wakeups.push_back(static_cast<double>(proc::status_field(s.pid, "voluntary_ctxt_switches") +
                                                 proc::status_field(s.pid, "nonvoluntary_ctxt_switches") - w0));
    stop(x, s);
}

// One run at 3840 x 2160: resized before the first click, idle a moment, then the click and
// memory after it.
void big(Watcher& x, const Program& p, Results& r) {
    Session s;
    start(x, p, s);
    x.drain(s);
    x.resize(s, 3840, 2160);
    if (x.picture(s, 5000) < 0 || s.w != 3840 || s.h != 2160)
        throw std::runtime_error(p.name + ": no frame at 3840 x 2160");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.click_big.push_back(click_once(x, s));
    r.hwm_big.push_back(static_cast<double>(proc::status_field(s.pid, "VmHWM")) / 1024);
    stop(x, s);
}

std::string budget(double value, double limit, const char* what) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.1f MiB %s (target <= %.1f: %s)", limit, what, limit,
                  value <= limit ? "met" : "MISSED");
    return buf;
}

// Programs in this order: tplot, then its floor, then a second floor for scale.
constexpr std::size_t T = 0;
constexpr std::size_t XCB = 1;
constexpr std::size_t XL = 2;

// The start-up and click rows, tplot beside the bare programs.
void print_times(const std::vector<Results>& res) {
    auto const S = [&](std::size_t k, Series v) { return bench::summarize(res[k].*v); };
    auto const row = [&](const std::string& what, Series v, double target) {
        bench::row(what + ", tplot", S(T, v), "ms",
                   bench::ratio(S(T, v).median, S(XCB, v).median, "bare XCB", target) + "; " +
                       bench::ratio(S(T, v).median, S(XL, v).median, "bare Xlib"));
        bench::row("  floor: bare XCB + MIT-SHM", S(XCB, v), "ms", "");
        bench::row("  floor: bare Xlib (XPutImage)", S(XL, v), "ms", "");
    };
    row("start-up: exec -> first frame", &Results::startup, 1.5);
    row("first click of a fresh process, 862x720", &Results::first_click, 1.5);
    row("later clicks, 862x720", &Results::click, 1.2);
    row("first click after a resize, 3840x2160", &Results::click_big, 0);
}

// "none (target: none: met)" when no sample was above zero.
std::string none_wanted(const bench::Summary& s, const char* some) {
    return s.max <= 0 ? "none (target: none: met)" : std::string(some) + " (target: none: MISSED)";
}

// The memory rows.
void print_memory(const std::vector<Results>& res) {
    auto const S = [&](std::size_t k, Series v) { return bench::summarize(res[k].*v); };
    double const mib = 1024.0 * 1024.0;
    for (bool const big_size : {false, true}) {
        auto const field = big_size ? &Results::hwm_big : &Results::hwm_small;
        double const px = big_size ? 3840.0 * 2160.0 : 862.0 * 720.0;
        std::string const size = big_size ? "3840x2160" : "862x720";
        double const limit = S(XCB, field).median + 4 * px / mib + 1;
        bench::row("peak RSS after the first click, " + size + ", tplot", S(T, field), "MiB",
                   budget(S(T, field).median, limit, "= bare XCB + 4 B/pixel + 1 MiB"));
        bench::row("  floor: bare XCB + MIT-SHM", S(XCB, field), "MiB", "");
        bench::row("  floor: bare Xlib", S(XL, field), "MiB", "");
    }
}

// The library, growth and idle rows, each program's; tplot's against its target.
void print_per_program(const std::vector<Program>& programs, const std::vector<Results>& res) {
    auto const S = [&](std::size_t k, Series v) { return bench::summarize(res[k].*v); };
    for (std::size_t k = 0; k < programs.size(); ++k) {
        bool const met = S(k, &Results::shared_objects).max <= 10;
        bench::row("shared objects mapped, " + programs[k].name, S(k, &Results::shared_objects), "",
                   k != T ? "" : (met ? "target <= 10: met" : "target <= 10: MISSED"));
    }
    for (std::size_t k = 0; k < programs.size(); ++k)
        bench::row("RSS growth per click, " + programs[k].name, S(k, &Results::growth), "KiB",
                   k != T ? "" : none_wanted(S(k, &Results::growth), "grows"));
    for (std::size_t k = 0; k < programs.size(); ++k)
        bench::row("idle 1 s after the clicks: CPU, " + programs[k].name, S(k, &Results::idle_cpu), "ms",
                   k != T ? "" : none_wanted(S(k, &Results::idle_cpu), "some"));
    for (std::size_t k = 0; k < programs.size(); ++k)
        bench::row("idle 1 s after the clicks: wakeups, " + programs[k].name, S(k, &Results::idle_wakeups), "",
                   k != T ? "" : none_wanted(S(k, &Results::idle_wakeups), "some"));
}

void print(const std::vector<Program>& programs, const std::vector<Results>& res) {
    print_times(res);
    print_memory(res);
    print_per_program(programs, res);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s RUNS CLICKS TPLOT BARE_XCB BARE_XLIB\n", argv[0]);
        return 2;
    }
    int const runs = std::atoi(argv[1]);
    int const nclicks = std::atoi(argv[2]);
    std::vector<Program> const programs = {{"tplot", argv[3]}, {"bare XCB", argv[4]}, {"bare Xlib", argv[5]}};
    try {
        Watcher x;
        std::vector<Results> res(programs.size());
        // Interleaved, so that a slow moment of the machine falls on all three alike.
        for (int i = 0; i < runs; ++i)
            for (std::size_t k = 0; k < programs.size(); ++k)
                first_click(x, programs[k], res[k]);
        for (std::size_t k = 0; k < programs.size(); ++k) {
            clicks(x, programs[k], nclicks, res[k]);
            for (int i = 0; i < 3; ++i)
                big(x, programs[k], res[k]);
        }

        print(programs, res);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
