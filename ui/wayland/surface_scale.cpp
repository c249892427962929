// The surface's scale from the outputs it is on or the compositor's preferred fractional scale.
#include "ui/wayland/surface_scale.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace forms::wayland {

struct SurfaceScale::Output {
    SurfaceScale* owner = nullptr;
    std::uint32_t name = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;  // its logical size, where the compositor says it
    OutputState state;              // as of its last done
    OutputState pending;            // as its events say since
    std::int32_t said_scale = 1;    // the last wl_output.scale, unbounded
    bool entered = false;           // the surface is on it
};

namespace {

// The largest output side we believe, in device or logical pixels: 16K screens are 15360 wide.
constexpr std::int32_t max_output_side = 1 << 16;

// A side the compositor said, or 0 (not known) where it is not one a screen can have.
int side(std::int32_t v) {
    return v > 0 && v <= max_output_side ? v : 0;
}

SurfaceScale::Output& output_of(void* data) {
    return *static_cast<SurfaceScale::Output*>(data);
}

// a < b as fractions; both denominators are positive and the terms small.
bool below(Scale a, Scale b) {
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

}  // namespace

// Each table is filled by name from a zeroed one: a member a later libwayland adds stays null,
// which is safe because it belongs to a version we do not bind, so its event never comes.
const wl_output_listener SurfaceScale::s_output = [] {
    wl_output_listener l{};  // version 2
    l.geometry = [](void* data, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*w*/,
                    std::int32_t /*h*/, std::int32_t /*subpixel*/, const char* /*make*/, const char* /*model*/,
                    std::int32_t transform) {
        // 90 and 270, flipped or not, are the odd transforms.
        output_of(data).pending.quarter_turn = transform >= 0 && transform <= 7 && transform % 2 == 1;
    };
    l.mode = [](void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t w, std::int32_t h,
                std::int32_t /*refresh*/) {
        if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
            return;
        output_of(data).pending.mode_width = side(w);
        output_of(data).pending.mode_height = side(h);
    };
    l.done = [](void* data, wl_output* /*output*/) {
        Output& o = output_of(data);
        o.state = o.pending;
        o.owner->update();
        // After the scale it brings, which the window hears of while its frame is configured.
        if (o.said_scale > 8 && o.owner->unbounded)
            o.owner->unbounded(o.said_scale);
    };
    l.scale = [](void* data, wl_output* /*output*/, std::int32_t factor) {
        Output& o = output_of(data);
        o.said_scale = factor;
        o.pending.scale = std::clamp(factor, 1, 8);
        o.owner->m_largest_output_scale = std::max(o.owner->m_largest_output_scale, factor);
    };
    return l;
}();

const zxdg_output_v1_listener SurfaceScale::s_xdg_output = [] {
    zxdg_output_v1_listener l{};  // version 3
    l.logical_position = [](void* /*data*/, zxdg_output_v1* /*xdg*/, std::int32_t /*x*/, std::int32_t /*y*/) {};
    l.logical_size = [](void* data, zxdg_output_v1* /*xdg*/, std::int32_t w, std::int32_t h) {
        output_of(data).pending.logical_width = side(w);
        output_of(data).pending.logical_height = side(h);
    };
    // Versions 1 and 2 end a burst here; version 3 with wl_output.done.
    l.done = [](void* data, zxdg_output_v1* /*xdg*/) {
        Output& o = output_of(data);
        o.state = o.pending;
        o.owner->update();
    };
    l.name = [](void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*name*/) {};
    l.description = [](void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*description*/) {};
    return l;
}();

Scale output_scale(const OutputState& output, bool fractional) {
    Scale const whole{output.scale, 1};
    int const mode_width = output.quarter_turn ? output.mode_height : output.mode_width;
    int const mode_height = output.quarter_turn ? output.mode_width : output.mode_height;
    if (!fractional || mode_width == 0 || mode_height == 0 || output.logical_width == 0 || output.logical_height == 0)
        return whole;
    // The compositor rounds the logical size to whole pixels: the scale is read from the
    // longer side, where that rounding weighs least, and the other must agree with it.
    bool const wide = output.logical_width >= output.logical_height;
    std::int64_t const mode = wide ? mode_width : mode_height;
    std::int64_t const logical = wide ? output.logical_width : output.logical_height;
    // 120 * mode / logical, to the nearest.
    std::int64_t const n = (mode * 240 + logical) / (logical * 2);
    Scale const s{n, 120};
    auto const agrees = [&](int logical_side, int mode_side) {
        return std::abs(scaled(logical_side, s) - mode_side) <= 1;
    };
    if (!s.valid() || n % 120 == 0 || (n + 119) / 120 != output.scale || !agrees(output.logical_width, mode_width) ||
        !agrees(output.logical_height, mode_height))
        return whole;
    return s;
}

Size logical_size(const OutputState& output) {
    if (output.logical_width > 0 && output.logical_height > 0)
        return {output.logical_width, output.logical_height};
    int const width = output.quarter_turn ? output.mode_height : output.mode_width;
    int const height = output.quarter_turn ? output.mode_width : output.mode_height;
    int const s = std::clamp(output.scale, 1, 8);
    if (width / s == 0 || height / s == 0)
        return {};
    return {width / s, height / s};
}

SurfaceScale::SurfaceScale(wl_event_queue* queue) : m_queue(queue) {}

SurfaceScale::~SurfaceScale() {
    if (m_fractional != nullptr)
        wp_fractional_scale_v1_destroy(m_fractional);
    if (m_fractional_manager != nullptr)
        wp_fractional_scale_manager_v1_destroy(m_fractional_manager);
    if (m_viewporter != nullptr)
        wp_viewporter_destroy(m_viewporter);
    for (auto const& o : m_outputs) {
        if (o->xdg != nullptr)
            zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    if (m_output_manager != nullptr)
        zxdg_output_manager_v1_destroy(m_output_manager);
}

bool SurfaceScale::bind(wl_registry* registry, std::uint32_t name, std::string_view interface, std::uint32_t version) {
    if (interface == wl_output_interface.name) {
        // Version 2 brings the scale; the output's other news is not ours.
        auto o = std::make_unique<Output>();
        o->owner = this;
        o->name = name;
        o->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
        if (m_queue != nullptr)
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(o->output), m_queue);
        wl_output_add_listener(o->output, &s_output, o.get());
        describe(*o);
        m_outputs.push_back(std::move(o));
        return true;
    }
    if (interface == zxdg_output_manager_v1_interface.name) {
        m_output_manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
        for (auto const& o : m_outputs)
            describe(*o);
        return true;
    }
    if (interface == wp_viewporter_interface.name) {
        m_viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
        return true;
    }
    if (interface == wp_fractional_scale_manager_v1_interface.name) {
        m_fractional_manager = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
        return true;
    }
    return false;
}

void SurfaceScale::forget(std::uint32_t name) {
    auto const gone = std::find_if(m_outputs.begin(), m_outputs.end(),
                                   [&](const std::unique_ptr<Output>& o) { return o->name == name; });
    if (gone == m_outputs.end())
        return;
    if ((*gone)->xdg != nullptr)
        zxdg_output_v1_destroy((*gone)->xdg);
    wl_output_destroy((*gone)->output);
    m_outputs.erase(gone);
    update();
}

void SurfaceScale::follow(wl_surface* surface) {
    m_surface = surface;
    static const wl_surface_listener surface_listener = [] {
        wl_surface_listener l{};  // version 4, as the compositor is bound
        l.enter = [](void* data, wl_surface* /*surface*/, wl_output* output) {
            static_cast<SurfaceScale*>(data)->on(output, true);
        };
        l.leave = [](void* data, wl_surface* /*surface*/, wl_output* output) {
            static_cast<SurfaceScale*>(data)->on(output, false);
        };
        return l;
    }();
    wl_surface_add_listener(surface, &surface_listener, this);
    // Only both together say a fractional scale: the viewport is what shows a buffer at it.
    if (m_fractional_manager != nullptr && m_viewporter != nullptr) {
        static const wp_fractional_scale_v1_listener fractional_listener = [] {
            wp_fractional_scale_v1_listener l{};
            l.preferred_scale = [](void* data, wp_fractional_scale_v1* /*fractional*/, std::uint32_t scale) {
                auto& self = *static_cast<SurfaceScale*>(data);
                self.m_preferred = Scale{scale, 120};
                self.update();
            };
            return l;
        }();
        m_fractional = wp_fractional_scale_manager_v1_get_fractional_scale(m_fractional_manager, surface);
        wp_fractional_scale_v1_add_listener(m_fractional, &fractional_listener, this);
    }
    m_scale = wanted();
}

void SurfaceScale::describe(Output& output) {
    if (m_output_manager == nullptr || output.xdg != nullptr)
        return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(m_output_manager, output.output);
    // With its output's events, in their order: version 3's logical size ends at wl_output.done.
    if (m_queue != nullptr)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(output.xdg), m_queue);
    zxdg_output_v1_add_listener(output.xdg, &s_xdg_output, &output);
}

void SurfaceScale::on(wl_output* output, bool entered) {
    for (auto const& o : m_outputs)
        if (o->output == output)
            o->entered = entered;
    update();
}

Scale SurfaceScale::wanted() const {
    Scale s;
    if (m_preferred && m_preferred->valid()) {
        s = *m_preferred;
    } else {
        // The outputs the surface is on, or all of them while it is on none.
        bool const on_any = std::any_of(m_outputs.begin(), m_outputs.end(),
                                        [](const std::unique_ptr<Output>& o) { return o->entered; });
        // Only a viewport shows a buffer at a fractional scale; the compositor's own
        // fractional scale, where it offers one, is the preferred one above.
        bool const fractional = m_viewporter != nullptr && m_fractional_manager == nullptr;
        std::optional<Scale> largest;
        for (auto const& o : m_outputs)
            if (o->entered || !on_any)
                if (Scale const os = output_scale(o->state, fractional); !largest || below(*largest, os))
                    largest = os;
        s = largest.value_or(Scale{});
    }
    s = in_force(s);
    // Without a viewport a buffer can only say a whole scale: the nearest, as sizes round.
    if (s.numerator % s.denominator != 0 && m_viewporter == nullptr)
        s = Scale{scaled(1, s), 1};
    return s;
}

void SurfaceScale::update() {
    if (m_surface == nullptr)
        return;
    Scale const s = wanted();
    if (s == m_scale)
        return;
    m_scale = s;
    if (changed)
        changed();
}

std::optional<Size> SurfaceScale::screen() const {
    bool const on_any =
        std::any_of(m_outputs.begin(), m_outputs.end(), [](const std::unique_ptr<Output>& o) { return o->entered; });
    for (auto const& o : m_outputs)
        if (Size const s = logical_size(o->state); (o->entered || !on_any) && s.width > 0)
            return s;
    return std::nullopt;
}

Scale SurfaceScale::scale() const {
    return m_scale;
}

}  // namespace forms::wayland
