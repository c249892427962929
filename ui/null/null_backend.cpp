// The scripted backend: one event per wait, sizes from Resized events, frames to memory.
#include "ui/null/null_backend.h"

#include <new>

namespace forms {

void NullBackend::open_window(const WindowSpec& window, int& client_width, int& client_height) {
    m_record.window = window;
    m_width = client_width = window.client_width;
    m_height = client_height = window.client_height;
}

Event NullBackend::wait_event() {
    if (m_script.empty())
        return {Event::Kind::Close};
    Event e = m_script.front();
    m_script.pop_front();
    if (e.kind == Event::Kind::Resized) {
        m_width = e.x;
        m_height = e.y;
    }
    return e;
}

bool NullBackend::poll_event(Event& /*event*/) {
    // One event per wait, so that every event is followed by the paint it asks for.
    return false;
}

gfx::PixelView NullBackend::begin_frame() {
    // A window too large for memory has no surface, as with a real window system.
    auto const n = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    m_back.reset(new (std::nothrow) gfx::Pixel[n]);
    if (m_back == nullptr)
        return {};
    m_back_size = n;
    return {m_back.get(), m_width, m_height, m_width};
}

void NullBackend::end_frame() {
    m_record.frame.assign(m_back.get(), m_back.get() + m_back_size);
    m_record.frame_width = m_width;
    m_record.frame_height = m_height;
    ++m_record.frames;
}

bool NullBackend::show_message(std::string_view title, std::string_view text) {
    m_record.messages.push_back(std::string(title) + ": " + std::string(text));
    return !m_record.message_fails;
}

}  // namespace forms
