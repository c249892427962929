// A dialog's window on Wayland: a second toplevel whose parent is the main window, framed as
// the main window is (by the compositor, or by libdecor), of a fixed size, on buffers of its
// own. Its loop is the backend's (wayland_backend.cpp), and its input the seat's (seat.cpp).
#pragma once

#include <wayland-client.h>

#include <optional>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/toplevel.h"

struct wp_viewporter;
struct wp_viewport;

namespace forms::wayland {

// The main window, and what a window of the program's is made with.
struct DialogParent {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    Shell shell;
    const Toplevel* main = nullptr;
    wp_viewporter* viewporter = nullptr;  // for a fractional scale, which the main window has then too
};

class DialogWindow {
public:
    // Maps a toplevel with `design`'s caption whose content is its client size in device
    // pixels at `scale`: a whole scale is the buffer scale, the logical size rounded up; a
    // fractional one (which needs the viewporter) shows the buffer through a viewport at the
    // logical size rounded to the nearest pixel.
    DialogWindow(const DialogParent& parent, const WindowDesign& design, Scale scale);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    [[nodiscard]] wl_surface* surface() const { return m_surface; }
    [[nodiscard]] Scale scale() const { return m_scale; }
    // What the window itself said since last taken: Close, and Resized where the compositor
    // chose another size; the backend adds the input that reaches it.
    std::vector<Event>& events() { return m_events; }
    // Once configured, its content may be shown; until a buffer of the configured size is
    // shown, it is stale.
    [[nodiscard]] bool configured() const { return m_toplevel->configured(); }
    [[nodiscard]] bool stale() const { return m_toplevel->stale(); }
    // Shows `scene` in a buffer of the content's size, the face beyond the scene's size;
    // stays stale while the compositor holds both buffers.
    Outcome present(const Scene& scene);
    // Answers a configure that needs no new buffer.
    void commit_if_due() { m_toplevel->commit_if_due(); }

private:
    // The content's size in device pixels: the logical size at the scale.
    [[nodiscard]] std::pair<int, int> device_size() const;

    Scale m_scale;
    bool m_whole;  // the scale is an integer, the buffer scale
    wl_surface* m_surface = nullptr;
    wp_viewport* m_viewport = nullptr;
    std::optional<Buffers> m_buffers;
    std::optional<Toplevel> m_toplevel;
    std::vector<Event> m_events;
};

}  // namespace forms::wayland
