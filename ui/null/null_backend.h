// A backend without a window system, for tests: events come from a script, frames are
// kept in memory, messages are recorded.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/backend.h"

namespace forms {

class NullBackend : public Backend {
public:
    // What the backend saw, for the test to check; shared so it outlives the application.
    struct Record {
        WindowSpec window;
        std::vector<gfx::Pixel> frame;  // the last frame shown, client size, row by row
        int frame_width = 0;
        int frame_height = 0;
        int frames = 0;  // how many frames were shown
        std::vector<std::string> messages;
        bool message_fails = false;  // make show_message report failure
    };

    // Events are taken in order; when the script runs out the window is closed.
    NullBackend(std::deque<Event> script, Record& record) : m_script(std::move(script)), m_record(record) {}

    void open_window(const WindowSpec& window, int& client_width, int& client_height) override;
    Event wait_event() override;
    bool poll_event(Event& event) override;
    gfx::PixelView begin_frame() override;
    void end_frame() override;
    bool show_message(std::string_view title, std::string_view text) override;

private:
    std::deque<Event> m_script;
    Record& m_record;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<gfx::Pixel[]> m_back;
    std::size_t m_back_size = 0;
};

}  // namespace forms
