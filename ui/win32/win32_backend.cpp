// USER32 and GDI behind the backend seam: one window whose procedure hands messages to the
// application and paints its scene from WM_PAINT; Unicode calls throughout.
#include "ui/win32/win32_backend.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/forms/sizing.h"
#include "ui/forms/words.h"

namespace forms {

namespace {

constexpr wchar_t class_name[] = L"TForm1";

std::wstring widen(std::string_view s) {
    if (s.empty())
        return {};
    int const n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// The system's words for the last error, as UTF-8 on one line.
std::string last_error() {
    DWORD const code = GetLastError();
    // Some failures set no code (a window with no display to go on, under Wine), and the
    // system's words for 0 are "Success".
    if (code == ERROR_SUCCESS)
        return "the system gave no reason";
    wchar_t* text = nullptr;
    DWORD const n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (n > 0 && text != nullptr) {
        int const len = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(len > 0 ? len : 0));
        if (len > 0)
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), out.data(), len, nullptr, nullptr);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
            out.pop_back();
    }
    if (text != nullptr)
        LocalFree(text);
    if (out.empty())
        out = "error " + std::to_string(code);
    return out;
}

// A call into the system that failed, with its name and the system's words.
FatalError system_call_failed(const char* call) {
    return {FatalError::Kind::SystemCall, {"the Windows desktop", "", false}, failed(call, last_error())};
}

// The DPI of the monitor the window is on, where the system says it per window (Windows 10
// from 1607, Wine); before that, the system's, the same for every monitor. Looked up, not
// imported, so that the program still starts where the call does not exist.
UINT window_dpi(HWND w) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static auto const per_window = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (per_window != nullptr)
        if (UINT const dpi = per_window(w); dpi > 0)
            return dpi;
    HDC const screen = GetDC(nullptr);
    int const dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

COLORREF colorref(gfx::Pixel p) {
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The window a console Ctrl+C or Ctrl+Break closes; the handler runs on a thread of its own.
std::atomic<HWND> console_target{nullptr};

BOOL WINAPI on_console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    HWND const w = console_target.load();
    return w != nullptr && PostMessageW(w, WM_CLOSE, 0, 0) != 0 ? TRUE : FALSE;
}

class Win32Backend final : public Backend {
public:
    Win32Backend() : m_instance(GetModuleHandleW(nullptr)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        wc.hInstance = m_instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // No background brush: WM_PAINT paints every pixel, so erasing first would only flicker.
        wc.lpszClassName = class_name;
        // The .exe's main icon (resource 1), at the sizes the system shows.
        wc.hIcon = static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm = static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        m_class = RegisterClassExW(&wc);
        if (m_class == 0)
            throw system_call_failed("RegisterClassExW");
    }

    ~Win32Backend() override {
        SetConsoleCtrlHandler(on_console_control, FALSE);
        console_target.store(nullptr);
        if (m_window != nullptr)
            DestroyWindow(m_window);
        if (m_brush != nullptr)
            DeleteObject(m_brush);
        if (m_own_icon != nullptr)
            DestroyIcon(m_own_icon);
        UnregisterClassW(class_name, m_instance);
    }

    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    Opened open_window(const WindowDesign& window) override {
        m_face = window.face;
        m_design = window;
        // The designed bounds are the outer ones, frame included, as the system places them.
        m_window = CreateWindowExW(0, class_name, widen(window.caption).c_str(), WS_OVERLAPPEDWINDOW, window.left,
                                   window.top, window.width, window.height, nullptr, nullptr, m_instance, this);
        rethrow();
        if (m_window == nullptr)
            throw system_call_failed("CreateWindowExW");
        // The design is at 96 DPI: on a scaled monitor its bounds, place included, take the
        // monitor's scale, so that the window keeps its designed size and place on the screen
        // (the place as the system itself would scale it for a program that is not DPI aware),
        // then fitted to the work area of the monitor they lie most on, frame and all.
        Placement const designed = place(window, monitor_scale());
        Placement const p = place(
            window, monitor_scale(),
            work_area({designed.left, designed.top, designed.left + designed.width, designed.top + designed.height}));
        m_scale = p.scale;
        if (p.left != window.left || p.top != window.top || p.width != window.width || p.height != window.height)
            SetWindowPos(m_window, nullptr, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (GetClassLongPtrW(m_window, GCLP_HICON) == 0)
            set_icon(window.icon);
        console_target.store(m_window);
        SetConsoleCtrlHandler(on_console_control, TRUE);
        // As the start-up request asks: normal, maximised or minimised.
        ShowWindow(m_window, SW_SHOWDEFAULT);
        rethrow();
        RECT r{};
        GetClientRect(m_window, &r);
        return {r.right - r.left, r.bottom - r.top, m_scale};
    }

    void run(Host& host) override {
        m_host = &host;
        // However run ends, by the window's close or by what a handler threw, the Host is
        // handed nothing more.
        struct Release {
            Host*& host;
            ~Release() { host = nullptr; }
        } const release{m_host};
        ask_paint();
        MSG msg{};
        for (;;) {
            BOOL const got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == -1)
                throw system_call_failed("GetMessageW");
            if (got == 0)
                break;  // WM_QUIT, posted when the window closed
            // Keys become characters: Alt+Space becomes the WM_SYSCHAR that opens the
            // window menu, Alt+F4 the close.
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            rethrow();
        }
    }

    bool show_message(std::string_view title, std::string_view text) override {
        return MessageBoxW(m_window, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR) != 0;
    }

    // The system's colour for a system colour index (the low byte).
    [[nodiscard]] std::optional<gfx::Pixel> system_colour(TColor colour) const override {
        auto const value = static_cast<std::uint32_t>(colour);
        if ((value & 0x80000000u) == 0)
            return std::nullopt;
        DWORD const bgr = GetSysColor(static_cast<int>(value & 0xFFu));
        return gfx::rgb(GetRValue(bgr), GetGValue(bgr), GetBValue(bgr));
    }

private:
    static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
        if (message == WM_NCCREATE) {
            auto const* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
            SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self == nullptr)
            return DefWindowProcW(w, message, wp, lp);
        // No exception may unwind through the system's frames that called us: it is kept, and
        // thrown again once the system has returned (rethrow).
        try {
            return self->on_message(w, message, wp, lp);
        } catch (...) {
            if (self->m_error == nullptr)
                self->m_error = std::current_exception();
            return 0;
        }
    }

    // Throws what the window procedure kept, once the system's call that ran it has returned.
    void rethrow() {
        if (m_error != nullptr)
            std::rethrow_exception(std::exchange(m_error, nullptr));
    }

    LRESULT on_message(HWND w, UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: paint(w); return 0;
        case WM_GETMINMAXINFO: {
            // Down to a client area of one pixel, as the user may make it; the system's own
            // minimum keeps room for the caption's buttons.
            RECT r{0, 0, 1, 1};
            AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
            return 0;
        }
        case WM_SIZE:
            // A minimised window keeps its client size for the form: it comes back as it was.
            if (wp != SIZE_MINIMIZED)
                hand(Resized{LOWORD(lp), HIWORD(lp)});
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Held until the release, so that a release outside the window still arrives
            // (and, outside the image, clicks nothing).
            SetCapture(w);
            hand(MouseDown{x_of(lp), y_of(lp), button_of(message)});
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (GetCapture() == w && (wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
                ReleaseCapture();
            hand(MouseUp{x_of(lp), y_of(lp), button_of(message)});
            return 0;
        case WM_CLOSE: hand(Close{}); return 0;  // the window goes with the backend
        case WM_DPICHANGED: {
            // On a monitor of another scale: the application hears of the scale first, then the
            // bounds the system suggests keep the window's size on the screen. A change that
            // alters nothing in force (the user's TPLOT_SCALE holds, say) keeps it in pixels.
            Scale const s = scale_in_force(m_design, dpi_scale(HIWORD(wp)));
            if (s == m_scale)
                return 0;
            m_scale = s;
            hand(Rescaled{s});
            auto const* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default: return DefWindowProcW(w, message, wp, lp);
        }
    }

    // The work area (the screen less its task bar) of the monitor `bounds` lie most on; nothing
    // where the system does not say.
    [[nodiscard]] static TRect work_area(TRect bounds) {
        RECT const r{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info) == 0)
            return {};
        return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    }

    // The window's monitor's DPI over the design's 96; 1 for a DPI outside what the program takes.
    [[nodiscard]] Scale monitor_scale() const { return dpi_scale(window_dpi(m_window)); }
    static Scale dpi_scale(UINT dpi) {
        Scale const s{dpi, 96};
        return s.valid() ? s : Scale{};
    }

    static int x_of(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
    static int y_of(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
    static Button button_of(UINT message) {
        return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? Button::Left : Button::Other;
    }

    // One event to the application, then a paint asked for if the picture changed. Asking
    // only invalidates: the system sends one WM_PAINT once the queue is empty, so a burst
    // costs one paint, also inside its own loop while the window is moved or sized.
    void hand(const Event& e) {
        if (m_host == nullptr)
            return;
        if (!m_host->handle(e)) {
            m_host = nullptr;
            PostQuitMessage(0);
            return;
        }
        ask_paint();
    }

    void ask_paint() {
        if (m_host != nullptr && m_host->take_paint())
            InvalidateRect(m_window, nullptr, FALSE);
    }

    void paint(HWND w) {
        PAINTSTRUCT ps{};
        HDC const dc = BeginPaint(w, &ps);
        if (dc == nullptr)
            return;
        TRect const area{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
        if (m_host == nullptr) {
            // Before the loop runs, or after it ended: the form's colour.
            Scene s;
            RECT r{};
            GetClientRect(w, &r);
            s.width = r.right;
            s.height = r.bottom;
            s.face = m_face;
            draw(dc, s, area);
        } else {
            // The system asks for what the window lost; the picture is shown whole whether or
            // not a paint was asked for.
            end_burst(*m_host, true, [&](const Scene& scene) { return draw(dc, scene, area); });
        }
        EndPaint(w, &ps);
    }

    // Paints `area` of the scene: the picture 1:1 from its own pixels as a top-down 32-bit
    // DIB, and the face around it, each pixel once.
    Outcome draw(HDC dc, const Scene& scene, TRect area) {
        Scene::Parts const parts = scene.parts(area);
        Outcome outcome;
        if (TRect const& p = parts.picture; !p.empty()) {
            int const saved = SaveDC(dc);
            IntersectClipRect(dc, p.Left, p.Top, p.Right, p.Bottom);
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = scene.picture.stride;
            bi.bmiHeader.biHeight = -scene.picture.height;  // top-down, as our rows are
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            auto const rows = static_cast<UINT>(scene.picture.height);
            if (SetDIBitsToDevice(dc, scene.left, scene.top, static_cast<DWORD>(scene.picture.width), rows, 0, 0, 0,
                                  rows, scene.picture.pixels, &bi, DIB_RGB_COLORS) == 0)
                outcome = Failure{Failure::Kind::ShowWindow, last_error()};
            RestoreDC(dc, saved);
        }
        if (parts.faces == 0)
            return outcome;
        HBRUSH const brush = face_brush(scene.face);
        if (brush == nullptr)
            return Failure{Failure::Kind::ShowWindow, last_error()};
        for (int i = 0; i < parts.faces; ++i) {
            TRect const& f = parts.face[static_cast<std::size_t>(i)];
            RECT const r{f.Left, f.Top, f.Right, f.Bottom};
            if (FillRect(dc, &r, brush) == 0 && !outcome)
                outcome = Failure{Failure::Kind::ShowWindow, last_error()};
        }
        return outcome;
    }

    HBRUSH face_brush(gfx::Pixel face) {
        if (m_brush == nullptr || face != m_brush_face) {
            if (m_brush != nullptr)
                DeleteObject(m_brush);
            m_brush = CreateSolidBrush(colorref(face));
            m_brush_face = face;
        }
        return m_brush;
    }

    // Where the .exe carries no icon: one made from the pixels. Without it, the system's.
    void set_icon(const gfx::ConstPixelView& icon) {
        if (icon.pixels == nullptr)
            return;
        BITMAPV5HEADER h{};
        h.bV5Size = sizeof h;
        h.bV5Width = icon.width;
        h.bV5Height = -icon.height;
        h.bV5Planes = 1;
        h.bV5BitCount = 32;
        h.bV5Compression = BI_BITFIELDS;
        h.bV5RedMask = 0x00FF0000;
        h.bV5GreenMask = 0x0000FF00;
        h.bV5BlueMask = 0x000000FF;
        h.bV5AlphaMask = 0xFF000000;
        void* bits = nullptr;
        HDC const screen = GetDC(nullptr);
        HBITMAP const colour =
            CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        HBITMAP const mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
        if (colour != nullptr && mask != nullptr && bits != nullptr) {
            auto* out = static_cast<gfx::Pixel*>(bits);
            for (int y = 0; y < icon.height; ++y)
                for (int x = 0; x < icon.width; ++x)
                    out[(y * icon.width) + x] = icon.row(y)[x];
            ICONINFO ii{TRUE, 0, 0, mask, colour};
            m_own_icon = CreateIconIndirect(&ii);
            if (m_own_icon != nullptr) {
                SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_own_icon));
                SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_own_icon));
            }
        }
        if (colour != nullptr)
            DeleteObject(colour);
        if (mask != nullptr)
            DeleteObject(mask);
    }

    WindowDesign m_design;  // the main window's, with the user's scale
    Scale m_scale;          // in force
    HINSTANCE m_instance;
    ATOM m_class = 0;
    HWND m_window = nullptr;
    Host* m_host = nullptr;
    gfx::Pixel m_face = 0;
    HBRUSH m_brush = nullptr;
    gfx::Pixel m_brush_face = 0;
    HICON m_own_icon = nullptr;
    std::exception_ptr m_error;  // what the window procedure caught, until rethrow
};

}  // namespace

std::unique_ptr<Backend> make_win32_backend() {
    return std::make_unique<Win32Backend>();
}

bool fatal_needs_box(unsigned long console_processes) {
    return console_processes == 1;
}

bool console_is_own() {
    DWORD list[2] = {};
    return fatal_needs_box(GetConsoleProcessList(list, 2));
}

bool show_fatal_box(std::string_view title, std::string_view text) {
    return MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND) !=
           0;
}

}  // namespace forms
