// A window of the program's on Wayland, the main window and a dialog alike: its surface, its
// frame, its buffers, the scale they are drawn at, and the one present that shows a Host's
// scene in it. What the window itself says (a new size, a close) goes into the backend's one
// queue of events, with the window's role.
#pragma once

#include <wayland-client.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/modal.h"
#include "ui/forms/scale.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/connection.h"
#include "ui/wayland/toplevel.h"

struct wp_viewporter;
struct wp_viewport;

namespace forms::wayland {

class Window {
public:
    // What a window is made with.
    struct Globals {
        Connection& wl;
        wl_compositor* compositor = nullptr;
        wl_shm* shm = nullptr;
        wp_viewporter* viewporter = nullptr;  // null where the compositor offers none
        std::vector<Routed>& events;          // the backend's queue
    };

    // A surface for the window `role`, unframed, its buffers drawn at `scale`. A fractional
    // scale needs the viewporter (SurfaceScale takes one only then).
    Window(const Globals& globals, Role role, Scale scale);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Frames the surface as Toplevel does, at `logical` pixels until the compositor says
    // otherwise; a frame it had goes first. `callbacks` as Toplevel's, except that the window
    // itself tells its Host of a new device size and of a close, after `callbacks.resized`
    // (where given) has run.
    void frame(const Shell& shell, const std::string& title, Size logical, Toplevel::Callbacks callbacks,
               const Window* parent = nullptr, bool fixed = false);
    // Frames it anew with `shell`, as frame last did, at the logical size it has: its surface
    // is unmapped first, as a new frame needs, and shown again once that is configured.
    void reframe(const Shell& shell);

    [[nodiscard]] Role role() const { return m_role; }
    [[nodiscard]] wl_surface* surface() const { return m_surface; }
    [[nodiscard]] bool framed() const { return m_top.has_value(); }
    [[nodiscard]] Toplevel& top() { return *m_top; }
    [[nodiscard]] const Toplevel& top() const { return *m_top; }
    [[nodiscard]] Scale scale() const { return m_scale; }
    // The scale for images of a whole number of pixels (the cursor): the smallest integer
    // not below scale().
    [[nodiscard]] int integer_scale() const;
    // The content's size in device pixels: its logical size at the scale.
    [[nodiscard]] Size device_size() const;
    // The device size its Host has now (it was told, or open_window returned it).
    [[nodiscard]] Size told() const { return m_told; }
    void set_told(Size size) { m_told = size; }

    // The logical size that shows `device` pixels at `scale`: rounded up where the scale is
    // whole, so that no device pixel is cut off, to the nearest where it is fractional.
    [[nodiscard]] static Size logical_size(Size device, Scale scale);

    // Another scale: the window keeps its logical size, and once framed its Host hears of the
    // scale (Rescaled), then of the new device size, and it is shown again.
    void rescale(Scale scale);

    // Shows `scene` in a buffer of the device size. A scene of another size than the Host was
    // told (a new size came while it waited) is not shown: the window stays stale, and the
    // next burst paints the Host's answer. While the compositor holds both buffers it waits
    // for one (a stop meanwhile: not shown). Where no buffer can be had the configure is
    // answered all the same and the failure returned; for the main window's first buffer the
    // window could never show, and that is a FatalError (CannotShow).
    Outcome present(const Scene& scene);

    // Where the bitmaps this window shows get their pixels: each takes its buffer with it
    // (Buffers::Allocator), so a picture that can be made can be shown.
    [[nodiscard]] gfx::PixelAllocator& allocator() { return m_allocator; }

    // Ends a burst without a paint: answers a configure that needs no new buffer.
    void commit_if_due() { m_top->commit_if_due(); }

private:
    // The configured size or the scale changed: `resized`, then the Host told.
    void configured();
    // No buffer for the size asked for: the last buffer kept, see present.
    void refused(const Scene& scene);
    // Tells the compositor, for the next commit, how the buffer's device pixels map to the
    // window's logical size: a whole scale is the buffer scale, a fractional one a viewport.
    void describe_buffer();

    Connection& m_wl;
    wp_viewporter* m_viewporter;
    std::vector<Routed>& m_events;
    Role m_role;
    Scale m_scale;
    wl_surface* m_surface = nullptr;
    wp_viewport* m_viewport = nullptr;
    int m_buffer_scale = 1;  // as last set on the surface
    bool m_viewport_set = false;
    Buffers m_buffers;
    Buffers::Allocator m_allocator{m_buffers};
    std::optional<Toplevel> m_top;
    std::function<void()> m_resized;
    // What frame was last given, for reframe.
    struct Framing {
        std::string title;
        Toplevel::Callbacks callbacks;
        const Window* parent = nullptr;
        bool fixed = false;
    };
    Framing m_framing;
    Size m_told;
    Size m_shown;  // the logical size of the buffer last shown
};

}  // namespace forms::wayland
