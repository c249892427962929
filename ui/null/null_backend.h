// A backend without a window system, for tests: events come from a script in bursts,
// frames are composed in memory, messages are recorded.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/forms/backend.h"

namespace forms {

// What a script's step may hold besides an exposure: any one of the events.
template <class E>
concept EventKind = std::constructible_from<Event, E>;

class NullBackend : public Backend {
public:
    // Never drawn by the program: every frame starts as this, so that a pixel the scene
    // leaves unpainted shows.
    static constexpr gfx::Pixel poison = 0xFFFF00FFu;

    // What the backend saw, for the test to check; shared so it outlives the application.
    struct Record {
        WindowDesign window;
        std::vector<gfx::Pixel> frame;  // the last frame shown, client size, row by row
        int frame_width = 0;
        int frame_height = 0;
        int frames = 0;  // how many frames were shown
        std::vector<std::string> messages;
        std::vector<Size> resizes;  // what resize_window was asked for, in order
        // What show_message does: shows the box, reports that it could not, or throws as a
        // box too large for the memory left does.
        enum class Box { Shown, Refused, OutOfMemory };
        Box box = Box::Shown;
        // The memory the scripted machine has free: fixed, so that what fits does not
        // depend on the machine the tests run on.
        std::optional<std::uint64_t> available_memory = std::uint64_t{4} << 30;
        // The scripted system's button face; the classic desktop's when none.
        std::optional<gfx::Pixel> button_face;
        // The scale the scripted system states for the window as it opens; a Rescaled in the
        // script is a change of it (as scale_in_force gives it: the script states the scale in
        // force), and a Resized after it the size the system gives at it.
        Scale scale;
    };

    // The scripted window loses its pixels (another window covered it, say): the burst ends
    // with the scene shown again, as a real window system asks.
    struct Exposure {};
    // One step of a burst: an event for the application, or an exposure.
    struct Step {
        template <EventKind E>
        Step(E e) : what(Event(std::move(e))) {}  // NOLINT(google-explicit-constructor): scripts read as lists
        Step(Exposure e) : what(e) {}             // NOLINT(google-explicit-constructor)
        std::variant<Event, Exposure> what;
    };

    // Each burst is handed over whole, as events already queued together are, then the
    // scene is shown if the application asks for it. When the script runs out the window
    // is closed.
    using Burst = std::vector<Step>;
    NullBackend(std::vector<Burst> script, Record& record) : m_script(std::move(script)), m_record(record) {}

    Opened open_window(const WindowDesign& window) override;
    // Records the size asked for; the script says what the system gives.
    void resize_window(Size client) override { m_record.resizes.push_back(client); }
    void run(Host& host) override;
    bool show_message(std::string_view title, std::string_view text) override;
    [[nodiscard]] std::optional<std::uint64_t> available_memory() const override { return m_record.available_memory; }
    [[nodiscard]] std::optional<gfx::Pixel> system_colour(TColor colour) const override {
        return colour == clBtnFace ? m_record.button_face : std::nullopt;
    }

private:
    Outcome present(const Scene& scene);

    std::vector<Burst> m_script;
    Record& m_record;
};

}  // namespace forms
