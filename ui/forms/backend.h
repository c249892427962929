// The seam between our class library and a window system. The backend owns the loop: it
// waits on its window system, hands what arrives to the Host (the application) as Events,
// and shows the Host's Scene when the Host says the picture changed. Every window system
// fits this shape: X11 and Wayland pull events from a connection, Windows pushes messages
// into a window procedure and paints from WM_PAINT. Names no window-system type.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ui/gfx/bitmap.h"
#include "ui/gfx/rect.h"

namespace forms {

// The window system cannot be used at all (no display, display lost): the program ends.
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WindowDesign {
    std::string caption;
    // The window's outer bounds as designed, where the window system lets a program place
    // its window and frames it itself (Windows)...
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // ...and the client area the design gives, for window systems that add their frame
    // outside what the program asks for (X11, Wayland).
    int client_width = 0;
    int client_height = 0;
    // The form's colour: the window's background until the first paint.
    gfx::Pixel face = 0;
    // The window's icon, 0xAARRGGBB with alpha 0 where the desktop shows through; none when
    // empty. The pixels outlive the window. Where the window system takes no icon from the
    // program (Wayland), the desktop entry's icon shows instead.
    gfx::PixelView icon;
};

struct Event {
    enum class Kind { Resized, Exposed, MouseDown, MouseUp, Close };
    enum class Button { Left, Other };
    Kind kind = Kind::Exposed;
    int x = 0;  // Resized: the new client width; mouse: client coordinates
    int y = 0;  // Resized: the new client height
    Button button = Button::Left;
};

// What the client area shows: the form's colour, and over it the one picture (the image's
// bitmap) where it reaches. The views stay valid until the Host handles its next event.
struct Scene {
    int width = 0;  // the client area
    int height = 0;
    gfx::Pixel face = 0;
    // Empty before the first click. Its top-left pixel sits at (left, top) in the client
    // area; only `shown` of it is visible (clipped to its control and the client area).
    gfx::PixelView picture;
    int left = 0;
    int top = 0;
    TRect shown;

    // Paints the scene into `target`, whose top-left pixel is the client area's (0, 0): the
    // picture where shown, the face elsewhere. Writes each pixel of the client area that lies
    // inside `target` once.
    void compose(const gfx::PixelView& target) const;
};

// The application, as the backend sees it.
class Host {
public:
    virtual ~Host() = default;
    // Handles one event; false when it ends the loop (the window was closed). The backend
    // then returns from run without handing over anything more.
    virtual bool handle(const Event& event) = 0;
    // Whether the picture changed since it was last shown; clears the request. Backends ask
    // after each burst of events (everything already queued), so a burst costs one paint.
    virtual bool take_paint() = 0;
    // What to show now.
    [[nodiscard]] virtual Scene scene() const = 0;
    // A failure that leaves the program running (a paint that could not be shown, say):
    // the Host reports it once until `recovered` says that operation works again.
    virtual void failed(std::string_view what) = 0;
    virtual void recovered() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Creates and shows the one window. Returns its client size as the window system gave
    // it, which may differ from the one asked for. Throws FatalError.
    virtual void open_window(const WindowDesign& window, int& client_width, int& client_height) = 0;

    // Runs the loop until host.handle returns false. Blocks in the window system's own wait
    // (never polls). After each burst of events, or when the window system asks for a
    // paint, shows host.scene() if host.take_paint() is true or the window lost its
    // pixels. Throws FatalError when the display is lost.
    virtual void run(Host& host) = 0;

    // Shows `scene` in the window now, whole, and returns once the window system has
    // taken the pixels. run does this itself; it is public so that a benchmark can time it.
    // Returns "" or what failed, in words for the user; run passes that to Host::failed.
    virtual std::string present(const Scene& scene) = 0;

    // Shows a modal error message over the window; false when it could not be shown.
    // The window keeps showing its scene meanwhile where the window system allows it.
    virtual bool show_message(std::string_view title, std::string_view text) = 0;

    // Where bitmaps keep their pixels; the heap unless the backend has a better place
    // (memory shared with the display server, say). Lives as long as the backend.
    virtual gfx::PixelAllocator& pixel_allocator() { return gfx::heap_allocator(); }

    // The memory the system could give the program now, in bytes; nothing when it does not
    // say. A bitmap larger than this is refused as one that cannot be allocated. By default
    // Linux's MemAvailable (/proc/meminfo); a backend for another system asks that system.
    [[nodiscard]] virtual std::optional<std::uint64_t> available_memory() const;
};

}  // namespace forms
