// The Windows backend on its own, with a scripted host: the window it makes, one paint for a
// burst of messages, the smallest client area, an error box owned by the window while the
// loop goes on, keys translated, the close, and the box for a fatal error. Needs a display
// (under Wine, an X server).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/win32/win32_backend.h"

namespace {

using forms::Event;

const wchar_t* const title = L"T(x) = x / tan(x)";

// Whether `e` is a release at (x, y); -1 matches any coordinate.
bool released_at(const Event& e, int x, int y) {
    auto const* up = std::get_if<forms::MouseUp>(&e);
    return up != nullptr && (x < 0 || up->x == x) && (y < 0 || up->y == y);
}

// The application's part: records what it was handed, paints when asked.
class Recorder : public forms::Host {
public:
    std::function<void(const Event&)> on_event;
    std::vector<Event> events;
    std::atomic<int> paints{0};
    bool dirty = true;
    std::string order;  // 'R' for each new size handed over, 'P' for each paint

    bool handle(const Event& e) override {
        events.push_back(e);
        if (std::holds_alternative<forms::Resized>(e))
            order += 'R';
        if (on_event)
            on_event(e);
        return !std::holds_alternative<forms::Close>(e);
    }
    bool take_paint() override {
        bool const d = dirty;
        dirty = false;
        return d;
    }
    [[nodiscard]] forms::Scene scene() const override {
        ++const_cast<Recorder*>(this)->paints;
        const_cast<Recorder*>(this)->order += 'P';
        forms::Scene s;
        s.width = 862;
        s.height = 720;
        s.face = 0xFFF0F0F0u;
        return s;
    }
    void presented(const forms::Outcome& /*outcome*/) override {}
};

// A second thread of the test, which acts on the window while the backend's loop runs.
class Helper {
public:
    explicit Helper(std::function<void()> work) : m_work(std::move(work)) {
        m_thread = CreateThread(nullptr, 0, thunk, this, 0, nullptr);
    }
    ~Helper() {
        if (m_thread != nullptr) {
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
        }
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

private:
    static DWORD WINAPI thunk(void* self) {
        static_cast<Helper*>(self)->m_work();
        return 0;
    }
    std::function<void()> m_work;
    HANDLE m_thread = nullptr;
};

// Polls for up to ten seconds.
bool wait_for(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        Sleep(25);
    }
    return condition();
}

// Whether one of the box's static controls shows `icon`.
struct IconSearch {
    HICON icon;
    bool found;
};

BOOL CALLBACK find_icon(HWND child, LPARAM p) {
    auto* s = reinterpret_cast<IconSearch*>(p);
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (std::wstring(name) == L"Static" && reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == s->icon)
        s->found = true;
    return s->found ? FALSE : TRUE;
}

// The system's message box titled "tplot", once it shows; null if none comes. Shows means
// visible: the system makes it so only once its controls (the icon among them) are made, and
// FindWindow finds it earlier.
HWND await_box() {
    HWND box = nullptr;
    wait_for([&] { return (box = FindWindowW(L"#32770", L"tplot")) != nullptr && IsWindowVisible(box) != 0; });
    return box;
}

bool shows_icon(HWND box, HICON icon) {
    IconSearch search{icon, false};
    EnumChildWindows(box, find_icon, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Win32Backend : public ::testing::Test {
protected:
    void SetUp() override {
        backend = forms::make_win32_backend();
        forms::WindowDesign design;
        design.caption = "T(x) = x / tan(x)";
        design.left = 192;
        design.top = 107;
        design.width = 870;
        design.height = 747;
        design.client_width = 862;
        design.client_height = 720;
        design.face = 0xFFF0F0F0u;
        forms::Opened const got = backend->open_window(design);
        client_width = got.width;
        client_height = got.height;
        window = FindWindowW(L"TForm1", title);
        ASSERT_NE(window, nullptr);
    }

    std::unique_ptr<forms::Backend> backend;
    int client_width = 0;
    int client_height = 0;
    HWND window = nullptr;
    Recorder host;
};

}  // namespace

TEST_F(Win32Backend, TheWindowIsPlacedByItsOuterBoundsAndResizable) {
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 192);
    EXPECT_EQ(r.top, 107);
    EXPECT_EQ(r.right - r.left, 870);
    EXPECT_EQ(r.bottom - r.top, 747);
    auto const style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    RECT c{};
    GetClientRect(window, &c);
    EXPECT_EQ(client_width, c.right);
    EXPECT_EQ(client_height, c.bottom);
    // Erasing paints nothing: WM_PAINT covers every pixel.
    HDC const dc = GetDC(window);
    EXPECT_NE(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(window, dc);
}

TEST_F(Win32Backend, ABurstOfMessagesIsHandedOverWholeAndPaintedOnce) {
    // Twenty clicks queued before the loop runs, each of which changes the picture.
    host.on_event = [&](const Event& e) {
        if (std::holds_alternative<forms::MouseUp>(e))
            host.dirty = true;
    };
    for (int i = 0; i < 20; ++i) {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10 + i, 20));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10 + i, 20));
    }
    Helper closer([&] {
        wait_for([&] { return host.paints.load() > 0; });
        Sleep(500);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    backend->run(host);
    int clicks = 0;
    for (Event const& e : host.events)
        clicks += released_at(e, -1, 20) ? 1 : 0;
    EXPECT_EQ(clicks, 20);
    // One paint for the burst and the window's first showing; the X server's expose of the
    // newly mapped window may add one.
    EXPECT_GE(host.paints.load(), 1);
    EXPECT_LE(host.paints.load(), 2);
    EXPECT_TRUE(std::holds_alternative<forms::Close>(host.events.back()));
}

TEST_F(Win32Backend, TheClientAreaGoesDownToOnePixel) {
    RECT frame{0, 0, 1, 1};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    Helper sizer([&] {
        wait_for([&] { return host.paints.load() > 0; });
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    backend->run(host);
    RECT c{};
    GetClientRect(window, &c);
    EXPECT_EQ(c.right, 1);
    EXPECT_EQ(c.bottom, 1);
    bool resized = false;
    for (Event const& e : host.events) {
        auto const* r = std::get_if<forms::Resized>(&e);
        resized = resized || (r != nullptr && r->width == 1 && r->height == 1);
    }
    EXPECT_TRUE(resized);
}

TEST_F(Win32Backend, AnErrorBoxIsOwnedByTheWindowAndTheLoopGoesOnAfterIt) {
    bool shown = false;
    host.on_event = [&](const Event& e) {
        if (released_at(e, 5, -1))
            shown = backend->show_message("tplot", "Out of memory.");
    };
    std::atomic<HWND> owner{nullptr};
    std::atomic<bool> error_icon{false};
    Helper user([&] {
        HWND const box = await_box();
        if (box == nullptr)
            return;
        owner = GetWindow(box, GW_OWNER);
        error_icon = shows_icon(box, LoadIconW(nullptr, IDI_ERROR));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        wait_for([&] { return FindWindowW(L"#32770", L"tplot") == nullptr; });
        // A click after the box: the loop must still hand it over.
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(6, 7));
        Sleep(200);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    backend->run(host);
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner.load(), window);
    EXPECT_TRUE(error_icon.load()) << "the box does not show the system's error icon";
    bool later = false;
    for (Event const& e : host.events)
        later = later || released_at(e, 6, 7);
    EXPECT_TRUE(later) << "the click after the box was not handed over";
}

// What the Host throws inside the window procedure comes out of run once the system's
// dispatch has returned, unchanged, and the Host is handed nothing after it.
TEST_F(Win32Backend, AnExceptionFromTheHostLeavesRunAfterTheSystemHasReturned) {
    host.on_event = [&](const Event& e) {
        if (released_at(e, 3, 4))
            throw std::runtime_error("the handler failed");
    };
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 9));
    std::string what;
    try {
        backend->run(host);
    } catch (const std::runtime_error& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "the handler failed");
    ASSERT_FALSE(host.events.empty());
    EXPECT_TRUE(released_at(host.events.back(), 3, 4)) << "events were handed over after the throw";
    std::size_t const seen = host.events.size();
    // The second release is still queued; dispatched now, it reaches no Host.
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0)
        DispatchMessageW(&msg);
    EXPECT_EQ(host.events.size(), seen);
}

// Needs a console: run.sh runs these tests on a terminal of their own, where Wine has one.
TEST_F(Win32Backend, CtrlCInTheConsoleClosesTheWindowAsACloseDoes) {
    std::atomic<bool> sent{false};
    Helper typist([&] {
        wait_for([&] { return host.paints.load() > 0; });
        sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
        if (!sent)
            PostMessageW(window, WM_CLOSE, 0, 0);
    });
    backend->run(host);
    EXPECT_TRUE(sent) << "no console to press Ctrl+C in (error " << GetLastError() << ")";
    ASSERT_FALSE(host.events.empty());
    EXPECT_TRUE(std::holds_alternative<forms::Close>(host.events.back()));
}

// The system's own loop while the user sizes the window by its bottom right corner (the
// pointer moved here by the arrow keys, as the loop allows): the window is painted at the new
// sizes before the loop ends, not once after it.
TEST_F(Win32Backend, WhileTheUserSizesTheWindowItIsPaintedAtEachSize) {
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    host.on_event = [&](const Event& e) {
        if (std::holds_alternative<forms::Resized>(e))
            host.dirty = true;
    };
    // The left button held on the corner, as this thread's input sees it: a sizing loop that
    // finds it up after a message it dispatched (a paint, say) ends as at its release.
    BYTE keys[256]{};
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_LBUTTON] |= 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    struct Release {
        BYTE* keys;
        ~Release() {
            keys[VK_LBUTTON] &= 0x7F;
            SetKeyboardState(keys);
        }
    } const release{keys};
    Helper user([&] {
        wait_for([&] { return host.paints.load() > 0; });
        // The loop runs on the window's thread, so a posted message starts it.
        PostMessageW(window, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, 0);
        Sleep(300);
        for (int i = 0; i < 4; ++i) {
            PostMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
            Sleep(200);
        }
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        Sleep(300);
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    backend->run(host);
    // Between the first new size and the last, the window was painted.
    std::size_t const first = host.order.find('R');
    std::size_t const last = host.order.rfind('R');
    ASSERT_NE(first, last) << host.order;
    EXPECT_NE(host.order.substr(first, last - first).find('P'), std::string::npos) << host.order;
}

// The keyboard's path: Alt+Space, as the system's keyboard input leaves it in the queue,
// reaches the window as the WM_SYSCHAR that makes the window menu open (WM_SYSCOMMAND,
// SC_KEYMENU). The test's own procedure in front of ours records both and keeps the menu
// shut, whose loop would wait for the user.
namespace {
WNDPROC backend_procedure = nullptr;
std::atomic<bool> got_syschar{false};
std::atomic<bool> got_keymenu{false};

LRESULT CALLBACK recording_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SYSCHAR && wp == L' ')
        got_syschar = true;
    if (message == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_KEYMENU && lp == L' ') {
        got_keymenu = true;
        return 0;
    }
    return CallWindowProcW(backend_procedure, w, message, wp, lp);
}
}  // namespace

TEST_F(Win32Backend, AltSpaceBecomesTheCharacterThatOpensTheWindowMenu) {
    backend_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recording_procedure)));
    Helper user([&] {
        wait_for([&] { return host.paints.load() > 0; });
        // Space pressed with Alt down: scan code 0x39, the context bit (29) for Alt.
        LPARAM const alt_space = 1 | (0x39 << 16) | (1 << 29);
        PostMessageW(window, WM_SYSKEYDOWN, VK_SPACE, alt_space);
        wait_for([&] { return got_keymenu.load(); });
        PostMessageW(window, WM_CLOSE, 0, 0);
    });
    backend->run(host);
    EXPECT_TRUE(got_syschar.load()) << "no WM_SYSCHAR: the loop does not translate keys";
    EXPECT_TRUE(got_keymenu.load()) << "the window menu was not asked for";
}

// A fatal error where the user can read it: a box only when the program is alone on its
// console, which then closes with it.
TEST(FatalError, OnlyAConsoleOfTheProgramsOwnGetsABox) {
    struct Case {
        unsigned long processes;
        bool box;
    };
    Case const cases[] = {
        {0, false},  // no console at all (or the system cannot say): stderr goes where it was sent
        {1, true},   // made for this program (started from Explorer), gone when it ends
        {2, false},  // the console of the shell that started it
        {5, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(forms::fatal_needs_box(c.processes), c.box) << c.processes << " processes on the console";
}

TEST(FatalError, TheBoxShowsTheErrorWithTheSystemsIconAndReturnsOnceDismissed) {
    std::wstring text;
    std::atomic<bool> error_icon{false};
    std::atomic<HWND> owner{reinterpret_cast<HWND>(1)};
    Helper user([&] {
        HWND const box = await_box();
        if (box == nullptr)
            return;
        wchar_t said[256] = {};
        GetDlgItemTextW(box, 0xFFFF, said, 256);  // the message box's text control
        text = said;
        owner = GetWindow(box, GW_OWNER);
        error_icon = shows_icon(box, LoadIconW(nullptr, IDI_ERROR));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(forms::show_fatal_box("tplot", "creating the window failed: no display"));
    EXPECT_EQ(text, L"creating the window failed: no display");
    EXPECT_EQ(owner.load(), nullptr);
    EXPECT_TRUE(error_icon.load());
}
