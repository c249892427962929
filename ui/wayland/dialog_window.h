// A dialog's window on Wayland: a second toplevel whose parent is the main window, framed as
// the main window is (by the compositor, or by libdecor), of a fixed size, on buffers of its
// own. Its loop, and where input goes, are the backend's (wayland_backend.cpp).
#pragma once

#include <wayland-client.h>

#include <optional>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"
#include "ui/wayland/buffers.h"
#include "ui/wayland/decor.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_surface_listener;
struct xdg_toplevel_listener;
struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_viewporter;
struct wp_viewport;

namespace forms::wayland {

// The main window, and what a window of the program's is made with.
struct DialogParent {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zxdg_decoration_manager_v1* decoration_manager = nullptr;  // the compositor's title bars, if offered
    Decor* decor = nullptr;                                    // else libdecor's, if loaded
    const Decor::Frame* frame = nullptr;                       // the main window's libdecor frame
    xdg_toplevel* toplevel = nullptr;                          // the main window's, without libdecor
    wp_viewporter* viewporter = nullptr;  // for a fractional scale, which the main window has then too
    const char* app_id = "";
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
    [[nodiscard]] bool configured() const { return m_configured; }
    [[nodiscard]] bool stale() const { return m_stale; }
    // Shows `scene` in a buffer of the content's size, the face beyond the scene's size;
    // stays stale while the compositor holds both buffers.
    Outcome present(const Scene& scene);
    // Answers a configure that needs no new buffer.
    void commit_if_due();

private:
    std::pair<int, int> configure(int width, int height);
    void commit();
    // The content's size in device pixels: the logical size at the scale.
    [[nodiscard]] std::pair<int, int> device_size() const;

    static const ::xdg_surface_listener s_xdg_surface;
    static const ::xdg_toplevel_listener s_toplevel;

    Scale m_scale;
    bool m_whole;  // the scale is an integer, the buffer scale
    wl_surface* m_surface = nullptr;
    wp_viewport* m_viewport = nullptr;
    xdg_surface* m_xdg_surface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
    Decor::FramePtr m_frame;
    std::optional<Buffers> m_buffers;
    int m_width = 0;  // logical
    int m_height = 0;
    int m_proposed_width = 0;
    int m_proposed_height = 0;
    bool m_configured = false;
    bool m_stale = true;
    bool m_commit_due = false;
    bool m_ack_due = false;
    std::uint32_t m_ack_serial = 0;
    std::vector<Event> m_events;
};

}  // namespace forms::wayland
