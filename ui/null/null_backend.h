// A backend without a window system, for tests: events come from a script in bursts,
// frames are composed in memory, messages are recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/backend.h"

namespace forms {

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
        bool message_fails = false;  // make show_message report failure
        // The memory the scripted machine has free: fixed, so that what fits does not
        // depend on the machine the tests run on.
        std::optional<std::uint64_t> available_memory = std::uint64_t{4} << 30;
    };

    // Each burst is handed over whole, as events already queued together are, then the
    // scene is shown if the application asks for it. When the script runs out the window
    // is closed.
    using Burst = std::vector<Event>;
    NullBackend(std::vector<Burst> script, Record& record) : m_script(std::move(script)), m_record(record) {}

    void open_window(const WindowDesign& window, int& client_width, int& client_height) override;
    void run(Host& host) override;
    std::string present(const Scene& scene) override;
    bool show_message(std::string_view title, std::string_view text) override;
    [[nodiscard]] std::optional<std::uint64_t> available_memory() const override { return m_record.available_memory; }

private:
    void paint(Host& host);

    std::vector<Burst> m_script;
    Record& m_record;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace forms
