// Puts a scene's parts into a window of ours, the fastest way the server and the visual
// allow, and waits until the server has read them, holding the events that come meanwhile.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/x11/connection.h"
#include "ui/x11/shm_segments.h"
#include "ui/x11/visual.h"

namespace forms::x11 {

class Painter {
public:
    // Counts what it puts in `counters`.
    Painter(Connection& x, const ScreenVisual& visual, Segments& segments)
        : m_x(x), m_visual(visual), m_segments(segments) {}
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // MIT-SHM is there: the ShmCompletion event's code and the extension's request code.
    void use_shm(std::uint8_t completion, std::uint8_t major) {
        m_completion = completion;
        m_shm_major = major;
    }
    // Makes the graphics context, for windows of `window`'s depth, with `face` to fill with.
    void make_gc(xcb_window_t window, gfx::Pixel face);

    // Sends the scene's parts in `areas` to window `w` and waits until the server has read them.
    forms::Outcome show(xcb_window_t w, const forms::Scene& scene, const std::vector<TRect>& areas);

    // Whether an error that came while waiting is to be let pass rather than end the program:
    // one about a window another program destroyed, whose puts fail.
    std::function<bool(const xcb_generic_error_t&)> forgiven;

private:
    // Sends the part `area` of the scene; await_puts then waits until the server has read it.
    void put(xcb_window_t w, const forms::Scene& scene, TRect area);
    void put_picture(xcb_window_t w, const forms::Scene& scene, TRect p);
    void await_puts();
    void set_face(gfx::Pixel face);

    Connection& m_x;
    const ScreenVisual& m_visual;
    Segments& m_segments;
    std::uint8_t m_completion = 0;  // the ShmCompletion event's code, when MIT-SHM is there
    std::uint8_t m_shm_major = 0;   // MIT-SHM's request code
    xcb_gcontext_t m_gc = 0;
    gfx::Pixel m_face = 0;
    bool m_face_set = false;
    int m_pending = 0;                   // puts whose completion has not come yet
    std::unique_ptr<Segment> m_staging;  // conversion buffer, for a visual unlike our pixels
    std::vector<std::uint8_t> m_band;    // the same without shared memory
};

}  // namespace forms::x11
