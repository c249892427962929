// SDL2 behind the backend seam: one window, its software surface, its events.
#include "ui/sdl/sdl_backend.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

namespace {

std::string sdl_error(const char* what) {
    return std::string(what) + " failed: " + SDL_GetError();
}

// Xlib calls this when the connection to the X server breaks and ends the program when it
// returns; its own handler prints a terse line that does not say which program lost what.
// Nothing more can be drawn or asked of the server, so end here without cleaning up.
int lost_x_display(Display* display) {
    std::fprintf(stderr, "tplot: lost the connection to display \"%s\": the X server closed it or went away\n",
                 DisplayString(display));
    std::_Exit(1);
}

// Xlib calls this for a request the server refused that SDL did not expect to fail (our
// window destroyed by another program, say); its own handler prints six lines and exits
// with 1. We end the same way, in one line. Once our window is closed, errors still on
// their way are of no concern: SDL wakes its event wait by sending an event to our window
// from a second connection, and one that arrives after the window is gone comes back as
// an error. SDL restores the handler it found at start before closing that connection,
// so ours is installed before SDL starts.
bool closing = false;

int on_x_error(Display* display, XErrorEvent* error) {
    if (closing)
        return 0;
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tplot: display \"%s\" refused a request (%s, request %d.%d)\n", DisplayString(display), text,
                 error->request_code, error->minor_code);
    std::_Exit(1);
}

class SdlBackend final : public Backend {
public:
    SdlBackend() {
        // Only real displays: without this SDL falls back to an invisible offscreen window.
        // Asking only for the displays the environment names also keeps libraries from
        // printing their own complaints about the others.
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            std::string const drivers = real_drivers();
            if (drivers.empty())
                throw FatalError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        // A plain software surface: the GL path costs ~100 MB and start-up time for the same pixels.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Deliver the click that focuses the window, as desktop programs do.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // This is no game: leave desktop effects and the screen saver alone.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        XSetErrorHandler(on_x_error);
        // This program takes no text: it needs neither the compose table that Xlib's input
        // method reads for the locale (about 8 ms of start-up) nor a D-Bus session for an
        // input method, which libdbus forks to autolaunch where none is named (about 3 ms).
        // Settings of the user's own stay as they are.
        SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw FatalError(no_display_message());
        if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11")
            XSetIOErrorHandler(lost_x_display);
    }

    ~SdlBackend() override {
        closing = true;
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void open_window(const WindowSpec& window, int& client_width, int& client_height) override {
        m_window = SDL_CreateWindow(window.caption.c_str(), window.left, window.top, window.client_width,
                                    window.client_height, SDL_WINDOW_RESIZABLE);
        if (m_window == nullptr)
            throw FatalError(sdl_error("creating the window"));
        set_icon(window.icon);
        SDL_GetWindowSize(m_window, &client_width, &client_height);
    }

    void run(Host& host) override {
        for (;;) {
            if (host.take_paint())
                paint(host);
            SDL_Event e;
            if (SDL_WaitEvent(&e) == 0)
                throw FatalError(sdl_error("waiting for events"));
            // Take everything already queued before painting, so a burst of events costs one paint.
            do {
                Event out;
                if (translate(e, out) && !host.handle(out))
                    return;
            } while (SDL_PollEvent(&e) != 0);
        }
    }

    std::string present(const Scene& scene) override {
        // The surface is replaced on every resize, so ask for it each time.
        SDL_Surface* const surface = SDL_GetWindowSurface(m_window);
        if (surface == nullptr)
            return sdl_error("getting the window surface");
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return sdl_error("locking the window surface");
        int const w = surface->w;
        int const h = surface->h;
        Uint32 const format = surface->format->format;
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            scene.compose({static_cast<gfx::Pixel*>(surface->pixels), w, h, surface->pitch / 4});
        } else {
            // Another pixel format: compose into our own buffer and convert it.
            try {
                m_shadow.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            } catch (const std::bad_alloc&) {
                if (SDL_MUSTLOCK(surface))
                    SDL_UnlockSurface(surface);
                return "painting the window failed: out of memory";
            }
            scene.compose({m_shadow.data(), w, h, w});
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, m_shadow.data(), w * 4, format, surface->pixels,
                              surface->pitch);
        }
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
        if (SDL_UpdateWindowSurface(m_window) != 0)
            return sdl_error("showing the window surface");
        return {};
    }

    bool show_message(std::string_view title, std::string_view text) override {
        std::string const t(title);
        std::string const m(text);
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), message_parent()) == 0;
    }

private:
    void paint(Host& host) {
        std::string const failure = present(host.scene());
        if (failure.empty())
            host.recovered();
        else
            host.failed(failure);
    }

    // SDL centres a message box over its parent window. Over a window larger than its screen
    // (where a bitmap that cannot be made comes from) that puts the box off screen, so then
    // the box gets no parent and is centred on the screen.
    [[nodiscard]] SDL_Window* message_parent() const {
        SDL_Rect screen{};
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_window), &screen) != 0)
            return m_window;
        SDL_Point const centre{x + w / 2, y + h / 2};
        return SDL_PointInRect(&centre, &screen) == SDL_TRUE ? m_window : nullptr;
    }

    static bool is_set(const char* name) {
        char const* v = std::getenv(name);
        return v != nullptr && *v != 0;
    }

    // The video drivers for the displays the environment names, X11 first as SDL orders them.
    static std::string real_drivers() {
        std::string d;
        if (is_set("DISPLAY"))
            d = "x11";
        if (is_set("WAYLAND_DISPLAY"))
            d += d.empty() ? "wayland" : ",wayland";
        return d;
    }

    static std::string no_display_message() {
        std::string where;
        if (is_set("DISPLAY"))
            where = std::string("display \"") + std::getenv("DISPLAY") + "\"";
        if (is_set("WAYLAND_DISPLAY"))
            where += (where.empty() ? "" : " or ") + std::string("Wayland display \"") +
                     std::getenv("WAYLAND_DISPLAY") + "\"";
        if (where.empty())
            where = "the display";
        return "cannot open " + where + ": " + SDL_GetError();
    }

    // SDL copies the pixels, so the surface over them can go at once. Should it fail (out of
    // memory), the window goes without: the desktop entry's icon still shows where it is used.
    void set_icon(const gfx::PixelView& icon) {
        if (icon.pixels == nullptr)
            return;
        SDL_Surface* const s = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels, icon.width, icon.height, 32,
                                                                  icon.stride * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s == nullptr)
            return;
        SDL_SetWindowIcon(m_window, s);
        SDL_FreeSurface(s);
    }

    static bool translate(const SDL_Event& e, Event& out) {
        switch (e.type) {
        case SDL_QUIT: out = {Event::Kind::Close}; return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: out = {Event::Kind::Close}; return true;
            // SIZE_CHANGED, not RESIZED: a resize by the program itself sends only the former.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out = {Event::Kind::Resized, e.window.data1, e.window.data2};
                return true;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED: out = {Event::Kind::Exposed}; return true;
            default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out = {e.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp, e.button.x,
                   e.button.y, e.button.button == SDL_BUTTON_LEFT ? Event::Button::Left : Event::Button::Other};
            return true;
        default: return false;
        }
    }

    SDL_Window* m_window = nullptr;
    std::vector<gfx::Pixel> m_shadow;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace forms
