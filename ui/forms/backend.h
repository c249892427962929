// The seam between our class library and a window system. The backend owns the loop: it
// waits on its window system, hands what arrives to the Host (the application) as Events,
// and shows the Host's Scene when the Host says the picture changed. Every window system
// fits this shape: X11 and Wayland pull events from a connection, Windows pushes messages
// into a window procedure and paints from WM_PAINT. Names no window-system type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "ui/forms/scale.h"
#include "ui/gfx/bitmap.h"
#include "ui/gfx/rect.h"

namespace forms {

// The display a fatal error concerns, as the user knows it: the window system's name and the
// name the session gives this display ("X11" and DISPLAY's ":1", "Wayland" and WAYLAND_DISPLAY's
// "wayland-0"), or, where the system has one desktop and no names, what that is ("the Windows
// desktop", "the page"). Each backend names its own, so that a new one adds nothing here.
struct Display {
    std::string system;
    std::string name;
    bool named = true;  // false: `system` is the whole of it, and `name` empty
};

// The window system cannot be used at all (no display, display lost): the program ends.
// Carries what went wrong, the display and the system's reason in its own words; what()
// is the user's line, composed above the seam once per kind (ui/forms/words.cpp).
struct FatalError : std::runtime_error {
    enum class Kind {
        NoDisplay,        // the session names none
        Unreachable,      // it refused the connection, or nothing answered at its name
        Malformed,        // it sent something that cannot be read
        CannotShow,       // it lacks what a window needs (a protocol, a visual)
        NoAnswer,         // it did not answer in time
        Lost,             // the connection was lost
        RequestRefused,   // it refused one of our requests
        WindowDestroyed,  // another program destroyed our window
        SystemCall,       // a call into the system failed
    };
    FatalError(Kind kind, Display display, std::string reason);
    Kind kind;
    Display display;
    std::string reason;
};

// Nothing accepted the connection to the display named: nothing was shown yet, so another
// window system may still be tried.
struct Unreachable : FatalError {
    Unreachable(Display display, std::string reason)
        : FatalError(Kind::Unreachable, std::move(display), std::move(reason)) {}
};

// A failure that leaves the program running, as a value: which operation failed, and the
// system's reason in its own words. What the user reads is composed above the seam, once
// per kind (ui/forms/words.h), never by a backend.
struct Failure {
    enum class Kind {
        ShowWindow,    // the scene could not be shown in the window
        Decorate,      // the window has no title bar of ours
        ScaleRefused,  // the user's scale could not be taken; the screen's holds
    };
    Kind kind = Kind::ShowWindow;
    std::string reason;
    friend bool operator==(const Failure&, const Failure&) = default;
};
// How an operation went: empty when all went well.
using Outcome = std::optional<Failure>;
// A value, or the Failure that left none: the one way, in every layer and backend, to say
// "here it is, or why not".
template <class V>
using Result = std::variant<V, Failure>;

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

// A window as designed. The main window's is in the form's design pixels (96 DPI): the backend
// asks forms::place (ui/forms/sizing.h) what that is in device pixels at the scale its system
// gives. A dialog's is in device pixels already, laid out at the scale the box is drawn at.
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
    gfx::ConstPixelView icon;
    // The user's scale (TPLOT_SCALE), which holds whatever the system says; none: the system's
    // holds. Read by forms::scale_in_force only.
    std::optional<Scale> user_scale;
};

// Events, as plain data. Sizes and places are in the window's pixels, client coordinates.
enum class Button { Left, Other };
struct Resized {  // the client area has this size now
    int width = 0;
    int height = 0;
};
// A press (`down`) or release of a mouse button at (x, y).
template <bool down>
struct Mouse {
    int x = 0;
    int y = 0;
    Button button = Button::Left;
};
using MouseDown = Mouse<true>;
using MouseUp = Mouse<false>;
struct Close {};  // the user asked the window to close
// The keys a dialog answers; every other key is Other.
enum class Key { Return, Escape, Other };
struct KeyDown {  // a key went down (Return stands for keypad Enter too)
    Key key = Key::Other;
};
// The scale in force changed: device pixels per design pixel are now `scale`. The backend
// reports the scale its system states (Xft.dpi, an output's, a monitor's DPI) through
// forms::scale_in_force, so that the user's TPLOT_SCALE holds, and only when that differs from
// the scale it last reported (open_window's, at first). It comes before the Resized the change
// brings, if any: sizes after it are at the new scale. Above the seam the window then keeps its
// size in design pixels (Backend::resize_window) and its picture is drawn anew at the scale.
struct Rescaled {
    Scale scale;
};
using Event = std::variant<Resized, MouseDown, MouseUp, Close, KeyDown, Rescaled>;

// Lambdas as one visitor, for std::visit over an Event: each alternative handled by the one
// lambda that takes it, and a new alternative is a compile error until every visitor takes it.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

// What the client area shows: the form's colour, and over it the one picture (the image's
// bitmap) where it reaches. The views stay valid until the Host handles its next event.
struct Scene {
    int width = 0;  // the client area
    int height = 0;
    gfx::Pixel face = 0;
    // Empty before the first click. Its top-left pixel sits at (left, top) in the client
    // area; only `shown` of it is visible (clipped to its control and the client area).
    gfx::ConstPixelView picture;
    int left = 0;
    int top = 0;
    TRect shown;

    // A part of the client area split into what shows the picture and what shows the face.
    struct Parts {
        std::array<TRect, 4> face{};  // the first `faces` of them, none empty
        int faces = 0;
        TRect picture;  // empty where the picture shows nowhere in the area
    };
    // The split of `area` (clipped to the client area): every pixel of it lies in exactly
    // one of the rectangles. Every backend paints from this split, so all show the same.
    [[nodiscard]] Parts parts(TRect area) const;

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
    // The picture changes only while the Host handles an event (and before the first paint).
    virtual bool take_paint() = 0;
    // What to show now.
    [[nodiscard]] virtual Scene scene() const = 0;
    // After each attempt to show the scene: how it went. A failure is reported once, until
    // a present succeeds again, in a box as a handler's error is: so called only where the
    // backend can show one (end_burst), never from a callback its system forbids a modal loop
    // in (a Wayland listener).
    virtual void presented(const Outcome& outcome) = 0;
    // A failure the backend met that leaves the program running (a window without the title
    // bar it asked for, say). By default said on stderr, as ui/forms/words.cpp phrases it.
    virtual void report(const Failure& failure);
};

// The end of a burst of events, the same for every backend: when the Host's picture
// changed or the window lost pixels (`stale`), shows the scene with `present(scene)` and
// tells the Host how it went. How much of the window a present sends again is the
// backend's to decide (X11 puts back only what the server lost where the burst handed the
// Host nothing, since a Host's picture changes only while it handles an event).
// Returns whether it presented.
template <class Present>
bool end_burst(Host& host, bool stale, Present&& present) {
    if (!host.take_paint() && !stale)
        return false;
    Outcome const outcome = present(host.scene());
    host.presented(outcome);
    return true;
}

// The main window as the system opened it: its client size in device pixels, which may differ
// from the one asked for, and the scale in force for it.
struct Opened {
    int width = 0;
    int height = 0;
    Scale scale;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Creates and shows the one window, at the sizes forms::place gives for `window` at the
    // scale the system states for it. Throws FatalError.
    virtual Opened open_window(const WindowDesign& window) = 0;

    // Asks the system for a client area of `client` device pixels; what it gives comes as a
    // Resized. Called above the seam after a Rescaled, so that the window keeps its size in
    // design pixels. Where the system keeps that itself (Wayland sizes windows in logical
    // pixels) or suggests the new bounds (Windows' WM_DPICHANGED), nothing is to be done:
    // the default.
    virtual void resize_window(Size /*client*/) {}

    // Hands the Host the window's events until host.handle returns false, ending each burst
    // of events, and each paint the window system asks for, with end_burst. Where the loop is
    // the program's (X11, Wayland, Windows) it blocks in the window system's own wait and
    // returns then; where it is the system's (a browser page), it registers for the events
    // and never returns, the page's callbacks doing the rest. Throws FatalError when the
    // display is lost.
    virtual void run(Host& host) = 0;

    // Shows a modal error message over the window; false when it could not be shown.
    // The window keeps showing its scene meanwhile where the window system allows it.
    // Where the system has no box the program would use, forms::show_message_box shows ours
    // through run_dialog.
    virtual bool show_message(std::string_view title, std::string_view text) = 0;

    // Opens a second window with `design`'s caption and client size, owned by the main
    // window (kept above it, closed with it), of that size only, and centred on it where the
    // system lets a program place windows, and runs run's loop with it until dialog.handle
    // returns false or a stop signal comes; then closes it. Each event of either window,
    // keys among them, goes with the window it came from to a forms::Router
    // (ui/forms/modal.h), which decides what each window's Host receives meanwhile; both
    // windows' scenes are shown as run shows one. Called from within run's Host. True once
    // the window was opened; false, with nothing shown, where it cannot be (the default, for
    // systems that have a box of their own). Throws FatalError when the display is lost.
    virtual bool run_dialog(const WindowDesign& /*design*/, Host& /*dialog*/) { return false; }

    // Where bitmaps keep their pixels; the heap unless the backend has a better place
    // (memory shared with the display server, say). Lives as long as the backend.
    virtual gfx::PixelAllocator& pixel_allocator() { return gfx::heap_allocator(); }

    // The memory the system could give the program now, in bytes; nothing when it does not
    // say. A bitmap larger than this is refused as one that cannot be allocated. By default
    // the operating system's figure (os::available_memory).
    [[nodiscard]] virtual std::optional<std::uint64_t> available_memory() const;

    // The pixel of the system's own colour for a system colour such as clBtnFace; nothing
    // where the system has none, and the classic desktop's colour is used.
    [[nodiscard]] virtual std::optional<gfx::Pixel> system_colour(TColor /*colour*/) const { return std::nullopt; }
};

}  // namespace forms
