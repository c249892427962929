// A window's frame on Wayland, for the main window and a dialog alike: an xdg toplevel on a
// surface (the compositor's title bar where it offers one) or libdecor's frame, its configures
// in logical pixels, and the commit that acknowledges them.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ui/forms/backend.h"
#include "ui/wayland/decor.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_surface_listener;
struct xdg_toplevel;
struct xdg_toplevel_listener;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zxdg_toplevel_decoration_v1_listener;

namespace forms::wayland {

// What a toplevel is made with.
struct Shell {
    xdg_wm_base* wm_base = nullptr;
    zxdg_decoration_manager_v1* decoration_manager = nullptr;  // the compositor's title bars, if offered
    Decor* decor = nullptr;                                    // else libdecor's, if loaded
    const char* app_id = "";
};

class Toplevel {
public:
    struct Callbacks {
        // The configured size came first, or changed.
        std::function<void()> resized;
        std::function<void()> close;
        // Whether a configured size can be shown; none: every size can. A size that cannot is
        // refused before it reaches libdecor or a buffer: the window keeps the size it has,
        // and `refused` hears of the one asked for.
        std::function<bool(int width, int height)> fits;
        std::function<void(int width, int height)> refused;
        // The room the window opens in where the compositor suggests none (no configure_bounds
        // by the first configure, as with xdg-shell below 4 or libdecor, which passes none on):
        // the output's logical size; none where it is not known.
        std::function<std::optional<Size>()> screen;
    };

    // Frames `surface` with `title`, at `width` x `height` logical pixels until the compositor
    // says otherwise, and commits it. With libdecor where the shell has it loaded and `parent`
    // (if any) is framed by it too; else a plain toplevel, asking the compositor for its title
    // bar where it offers one. With `parent`, it belongs to that window; `fixed` asks the
    // compositor to keep the size.
    Toplevel(const Shell& shell, wl_surface* surface, const std::string& title, int width, int height,
             Callbacks callbacks, const Toplevel* parent = nullptr, bool fixed = false);
    ~Toplevel();
    Toplevel(const Toplevel&) = delete;
    Toplevel& operator=(const Toplevel&) = delete;

    // The client size as last configured, in logical pixels.
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    // A plain toplevel, whose configures this class acknowledges (libdecor acknowledges its own).
    [[nodiscard]] bool plain() const { return m_xdg_surface != nullptr; }
    // The compositor answered that the client draws the title bar.
    [[nodiscard]] bool client_side() const { return m_client_side; }
    // The most the compositor suggests the window take (xdg_toplevel.configure_bounds, the
    // output's work area), in logical pixels; none until it says, and never with libdecor.
    [[nodiscard]] std::optional<Size> bounds() const { return m_bounds; }
    // How far libdecor's title bar and borders reach past the content, in logical pixels; all
    // 0 for a plain toplevel, whose title bar (if any) is the compositor's, drawn where it chooses.
    [[nodiscard]] Frame decoration() const;
    // Once configured, its content may be shown; until a buffer of the configured size is
    // shown, it is stale.
    [[nodiscard]] bool configured() const { return m_configured; }
    [[nodiscard]] bool stale() const { return m_stale; }
    void set_stale() { m_stale = true; }
    // The plain toplevel takes another size than configured: the one its last buffer shows.
    void take_size(int width, int height) {
        m_width = width;
        m_height = height;
    }

    // libdecor's frame says its size only once committed, after the first configure: where
    // that configure fitted the window to the screen, it is fitted once more, frame and all,
    // before anything shows. Nothing for a plain toplevel, or one of a fixed size.
    void fit_frame();

    // A buffer of the configured size is attached: commits it, acknowledging the newest configure.
    void shown() {
        m_stale = false;
        commit();
    }
    // Nothing is to be shown: the configure is answered all the same, the last buffer kept.
    void kept() { m_stale = false; }
    // Acknowledges the newest configure with the commit that answers it.
    void commit();
    // Answers a configure that needs no new buffer; false where none is due.
    bool commit_if_due();

private:
    // The logical size the window takes for a configure: the compositor's where it gives one,
    // else its own, fitted (unless the size is fixed) to the bounds where the compositor sent
    // some, else at the first configure to the screen, less libdecor's frame.
    std::pair<int, int> configure(int width, int height);

    static const ::xdg_surface_listener s_xdg_surface;
    static const ::xdg_toplevel_listener s_toplevel;
    static const ::zxdg_toplevel_decoration_v1_listener s_decoration;

    wl_surface* m_surface;
    Callbacks m_callbacks;
    xdg_surface* m_xdg_surface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    zxdg_toplevel_decoration_v1* m_decoration = nullptr;
    Decor::FramePtr m_frame;
    int m_width;
    int m_height;
    int m_proposed_width = 0;
    int m_proposed_height = 0;
    std::optional<Size> m_bounds;
    std::optional<Size> m_screen;  // what the first configure fitted the window to, without bounds
    bool m_fixed;
    bool m_configured = false;
    bool m_stale = true;  // no buffer of the configured size shown yet
    bool m_commit_due = false;
    bool m_ack_due = false;
    std::uint32_t m_ack_serial = 0;
    bool m_client_side = false;
};

}  // namespace forms::wayland
