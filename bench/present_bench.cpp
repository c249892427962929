// Present: one frame of the plot's bitmap put from its own shared-memory segment into the window, beside a bare
// MIT-SHM put of the same size.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/unit1.h"
#include "bench/gbench.h"
#include "bench/stats.h"
#include "tests/support/xcb_calls.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"
#include "ui/x11/x11_backend.h"

namespace {

// Form1 at one size with its plot drawn (by an application over the scripted backend, which
// never shows it) into a bitmap from the X11 backend's allocator, as the program's own is, and
// a real window of that size to show it in, as the event loop paints.
class PlotWindow {
public:
    PlotWindow(int width, int height)
        : m_app(app::start(std::make_unique<forms::NullBackend>(std::vector<forms::NullBackend::Burst>{}, m_record))),
          m_backend(forms::make_x11_backend()) {
        m_form = Form1;
        forms::Opened const got =
            m_backend->open_window({"present", 0, 0, width, height, width, height, m_form->scene().face, {}, {}});
        if (got.width != width || got.height != height)
            throw std::runtime_error("the window did not get the size asked for");
        m_form->set_allocator(m_backend->pixel_allocator());
        m_form->SetClientSize(width, height);
        xcb_calls::clear();
        m_form->tekenen(nullptr);
        auto const own = xcb_calls::attaches();
        frame();
        auto const puts = xcb_calls::puts();
        if (own.size() != 1 || puts.size() != 1 || puts[0].segment != own[0].segment)
            throw std::runtime_error("the bitmap was not put from its own segment");
        xcb_calls::clear();
    }

    void frame() {
        if (forms::Outcome const failure = forms::x11_present(*m_backend, m_form->scene()))
            throw std::runtime_error(failure->reason);
    }

private:
    forms::NullBackend::Record m_record;
    std::unique_ptr<TApplication> m_app;
    std::unique_ptr<forms::Backend> m_backend;
    TForm1* m_form = nullptr;
};

// Each repetition has a window of its own, gone when it ends: the one being timed is the only
// one on the screen, never partly covered by another (which would spare the server copying).
void BM_Present(benchmark::State& state) {
    PlotWindow w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    while (state.KeepRunning())
        w.frame();
}

// The floor: the same pixels already in a shared-memory image, put into a window and waited for.
class ShmWindow {
public:
    ShmWindow(int width, int height) : m_width(width), m_height(height) {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            throw std::runtime_error("cannot open the display");
        if (XShmQueryExtension(m_display) == False)
            throw std::runtime_error("the display has no MIT-SHM");
        int const screen = DefaultScreen(m_display);
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, width, height, 0, 0, 0);
        XMapWindow(m_display, m_window);
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen), ZPixmap,
                                  nullptr, &m_shm, width, height);
        m_shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(m_display, &m_shm);
        XSync(m_display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        for (int i = 0; i < m_image->bytes_per_line * height; ++i)
            m_image->data[i] = static_cast<char>(0xF0);
    }
    ~ShmWindow() {
        XShmDetach(m_display, &m_shm);
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
        XCloseDisplay(m_display);
    }
    ShmWindow(const ShmWindow&) = delete;
    ShmWindow& operator=(const ShmWindow&) = delete;

    void frame() {
        XShmPutImage(m_display, m_window, m_gc, m_image, 0, 0, 0, 0, m_width, m_height, False);
        XSync(m_display, False);
    }

private:
    int m_width, m_height;
    Display* m_display = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
};

void BM_ShmPut(benchmark::State& state) {
    ShmWindow w(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    while (state.KeepRunning())
        w.frame();
}

BENCHMARK(BM_Present)->Apply(bench::sizes_of);
BENCHMARK(BM_ShmPut)->Apply(bench::sizes_of);

}  // namespace

int main(int argc, char** argv) {
    auto times = bench::run(argc, argv);
    for (auto const& s : bench::sizes) {
        std::string const args = bench::args_of(s);
        std::string const size = bench::size_of(s);
        bench::Summary const present = bench::summarize(times["BM_Present/" + args]);
        bench::Summary const put = bench::summarize(times["BM_ShmPut/" + args]);
        bench::row("present: the bitmap's segment -> window, " + size, present, "us",
                   bench::ratio(present.median, put.median, "the bare put", 1.2));
        bench::row("  floor: XShmPutImage + XSync, " + size, put, "us", "");
    }
    benchmark::Shutdown();
}
