// The scale of the main window's surface on Wayland: the compositor's preferred fractional
// scale with a viewport where it offers both (wp_fractional_scale_v1, wp_viewporter), else
// the scale of the outputs the surface is on (wl_surface.enter): their logical size against
// their mode (zxdg_output_v1) where that is fractional and a viewport can show it, else their
// integer wl_output.scale. A window says it with each buffer (window.cpp).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1_listener;

namespace forms::wayland {

// What an output says of itself, each value bounded as it arrived.
struct OutputState {
    int scale = 1;  // wl_output.scale, 1 to 8
    // The current mode in device pixels, and the logical size (zxdg_output_v1) the compositor
    // lays it out at, turned as the output is; 0 while not said.
    int mode_width = 0;
    int mode_height = 0;
    bool quarter_turn = false;  // transformed by 90 or 270 degrees: the logical width is the mode's height
    int logical_width = 0;
    int logical_height = 0;
};

// The scale of `output`. With `fractional` (a viewport can show a buffer at any scale, and
// the compositor says no fractional scale of its own), its logical size against its mode
// where both sizes give one scale, to the nearest 120th, between two whole numbers and
// rounded up by the compositor to its integer scale: sway 1.7 and mutter 43 at 150 % say 2
// and shrink a client's buffers, but lay the output out at its mode over 1.5. Else, and for
// every size that disagrees or lies outside 0.5 to 8, the integer scale.
[[nodiscard]] Scale output_scale(const OutputState& output, bool fractional);

// The logical size `output` is laid out at: its zxdg_output_v1 size where it said both sides,
// else its current mode over its wl_output.scale, rounded down (a window that fits the
// rounded size fits the output) and turned as the output is; 0 x 0 where neither is known.
[[nodiscard]] Size logical_size(const OutputState& output);

class SurfaceScale {
public:
    // The outputs' events on `queue` (the default one where null): see Connection::first_queue.
    explicit SurfaceScale(wl_event_queue* queue = nullptr);
    ~SurfaceScale();
    SurfaceScale(const SurfaceScale&) = delete;
    SurfaceScale& operator=(const SurfaceScale&) = delete;

    // A global the registry announces; true when it is one of ours (an output, the viewporter,
    // the fractional-scale manager, the xdg-output manager) and was bound. `forget` is its removal.
    bool bind(wl_registry* registry, std::uint32_t name, std::string_view interface, std::uint32_t version);
    void forget(std::uint32_t name);

    // Follows `surface` from now on. Before it is on any output, the scale is the largest of
    // all outputs': the window opens sharp wherever the compositor puts it. Each output's
    // changes count as they come, each burst once its wl_output.done says it is whole.
    void follow(wl_surface* surface);
    // Called whenever scale() changes after `follow`.
    std::function<void()> changed;
    // The scale in force where the outputs or the compositor state `system` (the user's
    // TPLOT_SCALE holds over them: forms::scale_in_force); by default the system's.
    std::function<Scale(Scale system)> in_force = [](Scale system) { return system; };

    // The scale buffers are drawn at now: device pixels per logical one. A fractional scale
    // is only taken where a viewport can show it; elsewhere its nearest integer, a half up.
    [[nodiscard]] Scale scale() const;

    // The logical size of the output the surface is on (the first of ours it entered), or,
    // while it is on none, of the first output that says its size: the room a window opens
    // in where the compositor suggests none. None where no output says its size.
    [[nodiscard]] std::optional<Size> screen() const;

    // The largest wl_output.scale any output has said, unbounded: the scale libdecor's plugin,
    // which reads the outputs itself, would draw a frame at.
    [[nodiscard]] std::int32_t largest_output_scale() const { return m_largest_output_scale; }
    // Called at the done of an output that said a wl_output.scale beyond what a buffer of ours
    // is drawn at (8), with that scale: on the first queue, before libdecor's plugin, which
    // binds the outputs too, hears the same news on its own.
    std::function<void(std::int32_t scale)> unbounded;

    // The compositor's viewporter, which shows a buffer at a fractional scale; null where it
    // offers none (and scale() is then whole).
    [[nodiscard]] wp_viewporter* viewporter() const { return m_viewporter; }

    struct Output;

private:
    [[nodiscard]] Scale wanted() const;
    // The surface entered `output`, or left it.
    void on(wl_output* output, bool entered);
    // Asks `output` for its logical size, once both it and the manager are bound.
    void describe(Output& output);
    void update();

    // The outputs' news, each burst taken whole at its done.
    static const wl_output_listener s_output;
    static const ::zxdg_output_v1_listener s_xdg_output;

    std::vector<std::unique_ptr<Output>> m_outputs;
    wp_viewporter* m_viewporter = nullptr;
    wp_fractional_scale_manager_v1* m_fractional_manager = nullptr;
    zxdg_output_manager_v1* m_output_manager = nullptr;
    wl_surface* m_surface = nullptr;
    wl_event_queue* m_queue;
    wp_fractional_scale_v1* m_fractional = nullptr;
    std::optional<Scale> m_preferred;  // the compositor's fractional scale, once it said one
    Scale m_scale;
    std::int32_t m_largest_output_scale = 1;
};

}  // namespace forms::wayland
