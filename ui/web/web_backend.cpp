// The browser backend: presses and releases from Emscripten's mouse callbacks (and Enter or
// Space on the focused canvas, the page's click without a mouse), sizes from a
// ResizeObserver, the scene put on the canvas in an animation frame, the <dialog> box.
#include "ui/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ui/forms/sizing.h"
#include "ui/forms/words.h"
#include "ui/web/page_size.h"

// The page's side: ui/web/page.js.
extern "C" {
int tplot_page_open(const char* caption, double* out);
void tplot_page_observe_size();
int tplot_page_size(int width, int height);
void tplot_page_fill(int left, int top, int width, int height, int rgb);
void tplot_page_put(const std::uint32_t* pixels, int width, int height, int left, int top);
void tplot_page_icon(const std::uint32_t* pixels, int width, int height);
int tplot_page_system_colour(const char* name);
int tplot_page_show_message(const char* title, const char* text);
void tplot_page_drawn();
}

namespace forms {

namespace {

// Our 0xAARRGGBB pixels of `area` in `view` as the canvas's bytes R, G, B, A: 0xAABBGGRR in
// the little-endian memory the page reads.
void to_rgba(const gfx::ConstPixelView& view, TRect area, std::uint32_t* o) {
    int const w = area.Right - area.Left;
    for (int y = area.Top; y < area.Bottom; ++y) {
        gfx::Pixel const* p = view.row(y) + area.Left;
        for (int x = 0; x < w; ++x) {
            gfx::Pixel const v = p[x];
            *o++ = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        }
    }
}

struct CssColour {
    TColor colour;
    char const* name;
};
constexpr std::array<CssColour, 2> css_colours{{{clBtnFace, "ButtonFace"}, {clWindowText, "CanvasText"}}};

// A bitmap's pixels with room behind them for the canvas's copy of them, so that a picture
// that can be made can be shown: the copy is the click's memory too, and one that does not fit
// fails the click ("Out of memory."), as the desktop's bitmap does, never the paint after it.
class PixelsAndCopy final : public gfx::PixelMemory {
public:
    // `latest` points at this block while it lives, for the backend to find it by.
    PixelsAndCopy(std::unique_ptr<gfx::Pixel[]> both, std::size_t count, const PixelsAndCopy*& latest)
        : m_both(std::move(both)), m_count(count), m_latest(latest) {
        m_latest = this;
    }
    ~PixelsAndCopy() override {
        if (m_latest == this)
            m_latest = nullptr;
    }
    PixelsAndCopy(const PixelsAndCopy&) = delete;
    PixelsAndCopy& operator=(const PixelsAndCopy&) = delete;
    gfx::Pixel* data() override { return m_both.get(); }
    [[nodiscard]] const gfx::Pixel* pixels() const { return m_both.get(); }
    [[nodiscard]] std::uint32_t* copy() const { return m_both.get() + m_count; }

private:
    std::unique_ptr<gfx::Pixel[]> m_both;
    std::size_t m_count;
    const PixelsAndCopy*& m_latest;
};

class WebBackend final : public Backend, gfx::PixelAllocator {
public:
    WebBackend() { the_backend = this; }
    ~WebBackend() override { the_backend = nullptr; }
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // The page's CSS pixels are the design's and its device pixels the window's: the scale is
    // devicePixelRatio's. The page, not the design, decides the canvas's size.
    Opened open_window(const WindowDesign& window) override {
        std::array<double, 3> box{};
        if (tplot_page_open(window.caption.c_str(), box.data()) == 0)
            throw FatalError(FatalError::Kind::CannotShow, {"the page", "", false}, offers_no("canvas (#canvas)"));
        m_css_width = box[0];
        m_css_height = box[1];
        m_size = web::device_size({box[0], box[1], box[2]});
        m_design = window;
        m_scale = scale_in_force(m_design, web::scale_of(box[2]));
        if (window.icon.pixels != nullptr) {
            std::vector<std::uint32_t> icon(static_cast<std::size_t>(window.icon.width) *
                                            static_cast<std::size_t>(window.icon.height));
            to_rgba(window.icon, window.icon.bounds(), icon.data());
            tplot_page_icon(icon.data(), window.icon.width, window.icon.height);
        }
        return {m_size.width, m_size.height, m_scale};
    }

    // Registers the callbacks, asks for the first frame and unwinds the stack with the
    // runtime kept alive: from here the browser runs the loop, calling back into this object
    // and the Host, which therefore live on the heap, never on the stack being unwound.
    void run(Host& host) override {
        m_host = &host;
        emscripten_set_mousedown_callback("#canvas", this, EM_TRUE, on_mouse);
        // On the window, so that a release outside the canvas ends the press there too.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
        tplot_page_observe_size();  // and the Enter and Space keys
        m_unshown = true;
        request_frame();
        emscripten_exit_with_live_runtime();
    }

    // Returns at once: the browser cannot block in a callback, and the dialog is modal in the
    // page, so the canvas takes no clicks until it closes. Frames, sizes and the Host's
    // paints go on meanwhile.
    bool show_message(std::string_view title, std::string_view text) override {
        if (tplot_page_show_message(std::string(title).c_str(), std::string(text).c_str()) == 0)
            return false;
        m_message_open = true;
        return true;
    }

    // The CSS system colours of the same meaning, as the page computes them: each asked of
    // the page once, since the Host asks at every scene.
    [[nodiscard]] std::optional<gfx::Pixel> system_colour(TColor colour) const override {
        for (std::size_t i = 0; i < css_colours.size(); ++i) {
            if (css_colours[i].colour != colour)
                continue;
            if (!m_colours[i]) {
                int const rgb = tplot_page_system_colour(css_colours[i].name);
                m_colours[i] = rgb < 0 ? std::nullopt : std::optional(0xFF000000u | static_cast<gfx::Pixel>(rgb));
            }
            return *m_colours[i];
        }
        return std::nullopt;
    }

    static void resized(const web::PageBox& box) {
        WebBackend* const self = the_backend;
        if (self == nullptr || self->m_host == nullptr)
            return;
        self->m_css_width = box.css_width;
        self->m_css_height = box.css_height;
        Size const size = web::device_size(box);
        Scale const scale = scale_in_force(self->m_design, web::scale_of(box.ratio));
        Size const before = std::exchange(self->m_size, size);
        // A new ratio is a new scale, before the size it brings: the bitmap is made anew for
        // it, at the canvas's new size already, so that a picture it allows can be shown.
        bool const rescaled = scale != self->m_scale;
        if (rescaled) {
            self->m_scale = scale;
            self->m_host->handle(Rescaled{scale});
        }
        if (size == before && !rescaled)
            return;
        // The canvas takes the size when the frame paints it: resizing it now would clear it
        // until then.
        self->m_unshown = true;
        if (size != before)
            self->m_host->handle(Resized{size.width, size.height});
        self->end_event();
    }

    static void message_closed() {
        if (the_backend != nullptr)
            the_backend->m_message_open = false;
    }

    // Enter or Space on the canvas: a left click in its middle.
    static void key_click() {
        WebBackend* const self = the_backend;
        if (self == nullptr || self->m_host == nullptr || self->m_message_open)
            return;
        int const x = self->m_size.width / 2;
        int const y = self->m_size.height / 2;
        self->m_host->handle(MouseDown{x, y, Button::Left});
        self->m_host->handle(MouseUp{x, y, Button::Left});
        self->end_event();
    }

    gfx::PixelAllocator& pixel_allocator() override { return *this; }

    // The bitmap and its copy in one block; none where the canvas cannot be the window's size
    // (beyond what the browser allows), since such a picture could never be shown.
    std::unique_ptr<gfx::PixelMemory> allocate(std::size_t count) override {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(gfx::Pixel) / 2)
            return nullptr;
        if (tplot_page_size(m_size.width, m_size.height) == 0)
            return nullptr;
        std::unique_ptr<gfx::Pixel[]> both(new (std::nothrow) gfx::Pixel[count == 0 ? 2 : 2 * count]);
        if (both == nullptr)
            return nullptr;
        return std::make_unique<PixelsAndCopy>(std::move(both), count, m_bitmap);
    }

private:
    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* const self = static_cast<WebBackend*>(data);
        if (self->m_message_open)
            return EM_FALSE;
        // The canvas fills the viewport from its top-left corner: client coordinates are the
        // canvas's, in CSS pixels, scaled here to its device pixels.
        int const x = web::to_device(static_cast<double>(e->clientX), self->m_css_width, self->m_size.width);
        int const y = web::to_device(static_cast<double>(e->clientY), self->m_css_height, self->m_size.height);
        Button const button = e->button == 0 ? Button::Left : Button::Other;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            self->m_host->handle(MouseDown{x, y, button});
        else
            self->m_host->handle(MouseUp{x, y, button});
        self->end_event();
        return EM_FALSE;
    }

    // Each callback is a burst of its own: the Host is asked after it whether the picture
    // changed, and what it reports waits for the next frame, however many bursts come first.
    void end_event() {
        if (m_host->take_paint())
            m_unshown = true;
        if (m_unshown)
            request_frame();
    }

    void request_frame() {
        if (m_frame_requested)
            return;
        m_frame_requested = true;
        emscripten_request_animation_frame(on_frame, this);
    }

    // The frame is where the bursts since the last one end: the canvas lacks the Host's
    // picture, so end_burst shows the scene whatever take_paint says now. One-shot: nothing
    // is asked for again until something changes, so an idle page runs no callback at all.
    static EM_BOOL on_frame(double /*time*/, void* data) {
        auto* const self = static_cast<WebBackend*>(data);
        self->m_frame_requested = false;
        bool const unshown = std::exchange(self->m_unshown, false);
        end_burst(*self->m_host, unshown, [self](const Scene& scene) { return self->present(scene); });
        if (!std::exchange(self->m_prepared, true))
            emscripten_set_timeout(prepare, 0, self);
        return EM_FALSE;
    }

    // Once, after the first frame: the heap grown for a bitmap of the window's size with its
    // copy, and each of its pages touched, then given back. The first click's bitmap takes that
    // memory again, so the click pays neither the growth nor the pages' first faults (as the X11
    // backend faults in its segment while start-up is idle).
    static void prepare(void* data) {
        auto* const self = static_cast<WebBackend*>(data);
        std::optional<std::size_t> const count = gfx::pixel_count(self->m_size.width, self->m_size.height);
        if (self->m_bitmap != nullptr || !count || *count > std::numeric_limits<std::size_t>::max() / 8)
            return;
        std::unique_ptr<gfx::Pixel[]> const block(new (std::nothrow) gfx::Pixel[2 * *count]);
        if (block == nullptr)
            return;
        constexpr std::size_t page = 4096 / sizeof(gfx::Pixel);
        auto* const touched = static_cast<volatile gfx::Pixel*>(block.get());
        for (std::size_t i = 0; i < 2 * *count; i += page)
            touched[i] = 0;
    }

    // The face by fills, the picture by one putImageData: the canvas is the client area.
    Outcome present(const Scene& scene) {
        if (tplot_page_size(scene.width, scene.height) == 0)
            return Failure{Failure::Kind::ShowWindow, "the browser cannot make a canvas of " +
                                                          std::to_string(scene.width) + " x " +
                                                          std::to_string(scene.height) + " pixels"};
        Scene::Parts const parts = scene.parts({0, 0, scene.width, scene.height});
        int const face = static_cast<int>(scene.face & 0xFFFFFFu);
        for (int i = 0; i < parts.faces; ++i) {
            TRect const& r = parts.face[static_cast<std::size_t>(i)];
            tplot_page_fill(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, face);
        }
        TRect const& p = parts.picture;
        if (p.empty())
            return std::nullopt;
        TRect const area{p.Left - scene.left, p.Top - scene.top, p.Right - scene.left, p.Bottom - scene.top};
        std::uint32_t* copy = nullptr;
        if (m_bitmap != nullptr && scene.picture.pixels == m_bitmap->pixels()) {
            copy = m_bitmap->copy();
        } else {
            // A picture of someone else's memory (none the program shows): a copy made now.
            try {
                m_rgba.resize(static_cast<std::size_t>(area.Right - area.Left) *
                              static_cast<std::size_t>(area.Bottom - area.Top));
            } catch (const std::bad_alloc&) {
                return Failure{Failure::Kind::ShowWindow, std::string(out_of_memory)};
            }
            copy = m_rgba.data();
        }
        to_rgba(scene.picture, area, copy);
        tplot_page_put(copy, p.Right - p.Left, p.Bottom - p.Top, p.Left, p.Top);
        if (!std::exchange(m_drawn, true))
            tplot_page_drawn();
        return std::nullopt;
    }

    static inline WebBackend* the_backend = nullptr;  // the one page's, for the page's calls

    Host* m_host = nullptr;
    Size m_size;             // the canvas's, in device pixels
    double m_css_width = 0;  // and in CSS pixels, which mouse events use
    double m_css_height = 0;
    Scale m_scale;           // the scale last reported
    WindowDesign m_design;   // the window's, with the user's scale, which holds over the ratio
    bool m_unshown = false;  // the canvas does not show the Host's latest scene
    bool m_frame_requested = false;
    bool m_message_open = false;
    bool m_drawn = false;                     // the canvas has shown a picture
    bool m_prepared = false;                  // the heap prepared for the first click's bitmap
    const PixelsAndCopy* m_bitmap = nullptr;  // the bitmap made here, with room for its copy
    std::vector<std::uint32_t> m_rgba;        // any other picture as the canvas takes it
    // Each of css_colours as the page gave it (an empty value when it had none), once asked.
    mutable std::array<std::optional<std::optional<gfx::Pixel>>, css_colours.size()> m_colours;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend() {
    return std::make_unique<WebBackend>();
}

}  // namespace forms

// What the page calls (ui/web/page.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE void tplot_web_resized(double css_width, double css_height, double ratio, double device_width,
                                            double device_height) {
    forms::WebBackend::resized({css_width, css_height, ratio, device_width, device_height});
}
EMSCRIPTEN_KEEPALIVE void tplot_web_message_closed() {
    forms::WebBackend::message_closed();
}
EMSCRIPTEN_KEEPALIVE void tplot_web_key_click() {
    forms::WebBackend::key_click();
}
}
