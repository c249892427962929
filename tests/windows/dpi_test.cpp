// The real application on the Windows backend, told that its monitor's DPI changed
// (WM_DPICHANGED, with the bounds the system suggests, as Windows sends it when the window
// moves to a monitor of another scale or the user changes the scale): the picture is drawn
// anew at the new DPI and shown at once, pixel for pixel what the same clicks give headless at
// that scale. Needs a display (under Wine, an X server).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/program.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"
#include "ui/win32/win32_backend.h"

namespace {

using forms::Scale;
using Burst = forms::NullBackend::Burst;

// What part of the client area the screen shows, and its pixels as 0xRRGGBB, row by row.
struct Shown {
    forms::Size client;  // the whole client area
    forms::Size seen;    // its top-left part on the screen, which is compared
    std::vector<std::uint32_t> pixels;
};

Shown capture(HWND w) {
    Shown s;
    RECT r{};
    GetClientRect(w, &r);
    s.client = {r.right, r.bottom};
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    s.seen = {std::min<int>(s.client.width, GetSystemMetrics(SM_CXSCREEN) - origin.x),
              std::min<int>(s.client.height, GetSystemMetrics(SM_CYSCREEN) - origin.y)};
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = s.seen.width;
    bi.bmiHeader.biHeight = -s.seen.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC const dc = GetDC(w);
    void* bits = nullptr;
    HBITMAP const dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC const memory = CreateCompatibleDC(dc);
    HGDIOBJ const old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, s.seen.width, s.seen.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    auto const* p = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < static_cast<std::size_t>(s.seen.width) * static_cast<std::size_t>(s.seen.height); ++i)
        s.pixels.push_back(p[i] & 0xFFFFFFu);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
    ReleaseDC(w, dc);
    return s;
}

// What the window shows once Wine has settled the new size: painted again whole and read
// back until two readings agree, since under load Wine may apply a new size to the window's
// surface after the paint that followed it. A repaint shows the scene the application has, so
// a picture it did not redraw stays wrong.
Shown settled(HWND w) {
    Shown last = capture(w);
    for (int i = 0; i < 40; ++i) {
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Sleep(50);
        Shown now = capture(w);
        bool const same = now.client == last.client && now.pixels == last.pixels;
        last = std::move(now);
        if (same)
            break;
    }
    return last;
}

// The same part of what the program shows headless, opened at `scale`, after `script`.
std::vector<std::uint32_t> predicted(Scale scale, std::vector<Burst> script, forms::Size seen) {
    forms::NullBackend::Record record;
    record.scale = scale;
    // The face is the system's, as the window's.
    DWORD const face = GetSysColor(COLOR_BTNFACE);
    record.button_face = gfx::rgb(GetRValue(face), GetGValue(face), GetBValue(face));
    auto const application = app::start(std::make_unique<forms::NullBackend>(std::move(script), record));
    Application->Run();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < std::min(seen.height, record.frame_height); ++y)
        for (int x = 0; x < std::min(seen.width, record.frame_width); ++x)
            out.push_back(record.frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(record.frame_width) +
                                       static_cast<std::size_t>(x)] &
                          0xFFFFFFu);
    return out;
}

// Where two pictures of `seen` first differ, or "" where they are the same.
std::string difference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected,
                       forms::Size seen) {
    std::ostringstream out;
    if (got.size() != expected.size()) {
        out << "sizes differ: " << got.size() << " pixels vs " << expected.size();
        return out.str();
    }
    auto const at = std::mismatch(got.begin(), got.end(), expected.begin());
    if (at.first == got.end())
        return "";
    auto const i = static_cast<std::size_t>(at.first - got.begin());
    auto const w = static_cast<std::size_t>(seen.width);
    out << "(" << i % w << ", " << i / w << "): " << std::hex << *at.first << " vs " << *at.second;
    return out.str();
}

// Runs `user` on a thread of its own once the window shows, while the application's loop runs
// on this one; `user` closes the window when done.
void run_with(const std::function<void(HWND)>& user, std::optional<Scale> user_scale) {
    auto const application = app::start(forms::make_win32_backend(), user_scale);
    struct Thread {
        std::function<void()> work;
        static DWORD WINAPI thunk(void* self) {
            static_cast<Thread*>(self)->work();
            return 0;
        }
    } thread{[&] {
        HWND w = nullptr;
        for (int i = 0; i < 400 && (w = FindWindowW(L"TForm1", L"T(x) = x / tan(x)")) == nullptr; ++i)
            Sleep(25);
        if (w == nullptr)
            return;
        user(w);
        PostMessageW(w, WM_CLOSE, 0, 0);
    }};
    HANDLE const h = CreateThread(nullptr, 0, Thread::thunk, &thread, 0, nullptr);
    ASSERT_NE(h, nullptr);
    Application->Run();
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
}

// Each message is sent, so that the window's thread has handled it when the call returns, and
// UpdateWindow then has it paint what it was asked to.
void click(HWND w) {
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    UpdateWindow(w);
}
void dpi_changed(HWND w, int dpi, RECT suggested) {
    SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    UpdateWindow(w);
}

}  // namespace

// Clicked at 96 DPI, then told 144 and 192 with the bounds the system suggests (the designed
// 870 x 747 times the scale, at the screen's corner): each time the window shows at once what
// the click gives at that scale for the client area the bounds leave, and a click at 192 draws
// what it would there.
TEST(Win32Dpi, ANewDpiShowsThePictureTheClickGivesAtItAtOnce) {
    Shown at96;
    Shown at144;
    Shown at192;
    Shown clicked192;
    run_with(
        [&](HWND w) {
            click(w);
            at96 = settled(w);
            dpi_changed(w, 144, {0, 0, 1305, 1121});
            at144 = settled(w);
            dpi_changed(w, 192, {0, 0, 1740, 1494});
            at192 = settled(w);
            click(w);
            clicked192 = settled(w);
        },
        std::nullopt);
    ASSERT_EQ(at96.client, (forms::Size{862, 720}));
    EXPECT_EQ(difference(at96.pixels, predicted({1, 1}, {{forms::MouseDown{0, 0}, forms::MouseUp{0, 0}}}, at96.seen),
                         at96.seen),
              "");
    Burst const press{forms::MouseDown{0, 0}, forms::MouseUp{0, 0}};
    // The picture of the first click, at the new scale, in the client area the suggested bounds give.
    for (auto const& [shown, scale, clicks] : {std::tuple{&at144, Scale{3, 2}, 1}, std::tuple{&at192, Scale{2, 1}, 1},
                                               std::tuple{&clicked192, Scale{2, 1}, 2}}) {
        std::vector<Burst> script{press, {forms::Resized{shown->client.width, shown->client.height}}};
        if (clicks == 2)
            script.push_back(press);
        EXPECT_GT(shown->client.width, 862) << scale.value();
        EXPECT_EQ(difference(shown->pixels, predicted(scale, script, shown->seen), shown->seen), "")
            << "at " << scale.value() << ", " << clicks << " click(s), client " << shown->client.width << " x "
            << shown->client.height;
    }
}

// With TPLOT_SCALE set the user's scale holds: a new DPI moves nothing and redraws nothing.
TEST(Win32Dpi, WithTheUsersScaleANewDpiChangesNothing) {
    Shown before;
    Shown after;
    run_with(
        [&](HWND w) {
            click(w);
            before = settled(w);
            dpi_changed(w, 192, {0, 0, 1740, 1494});
            after = settled(w);
        },
        Scale{1, 1});
    EXPECT_EQ(after.client, before.client);
    EXPECT_EQ(after.client, (forms::Size{862, 720}));
    EXPECT_EQ(difference(after.pixels, before.pixels, after.seen), "");
}
