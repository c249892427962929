// The scripted backend: bursts of events, sizes from Resized events, frames to memory.
#include "ui/null/null_backend.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace forms {

void NullBackend::open_window(const WindowDesign& window, int& client_width, int& client_height) {
    m_record.window = window;
    m_width = client_width = window.client_width;
    m_height = client_height = window.client_height;
}

void NullBackend::run(Host& host) {
    // Mapping the window asks for its first paint.
    if (host.take_paint())
        paint(host);
    for (auto const& burst : m_script) {
        for (Event const& e : burst) {
            if (e.kind == Event::Kind::Resized) {
                m_width = e.x;
                m_height = e.y;
            }
            if (!host.handle(e))
                return;
        }
        if (host.take_paint())
            paint(host);
    }
    host.handle({Event::Kind::Close});
}

void NullBackend::paint(Host& host) {
    std::string const failure = present(host.scene());
    if (failure.empty())
        host.recovered();
    else
        host.failed(failure);
}

std::string NullBackend::present(const Scene& scene) {
    // A window too large for memory has no surface, as with a real window system. The
    // scripted machine's figure decides, before anything is allocated.
    std::optional<std::size_t> const n = gfx::pixel_count(scene.width, scene.height);
    bool const fits = n && (!m_record.available_memory || *n <= *m_record.available_memory / sizeof(gfx::Pixel));
    // Asked for without throwing, so that a refusal stays an ordinary outcome under sanitizers.
    std::unique_ptr<gfx::Pixel[]> frame(fits ? new (std::nothrow) gfx::Pixel[*n] : nullptr);
    if (frame == nullptr)
        return "showing the window failed: out of memory";
    std::fill_n(frame.get(), *n, poison);
    scene.compose({frame.get(), scene.width, scene.height, scene.width});
    m_record.frame.assign(frame.get(), frame.get() + *n);
    m_record.frame_width = scene.width;
    m_record.frame_height = scene.height;
    ++m_record.frames;
    return {};
}

bool NullBackend::show_message(std::string_view title, std::string_view text) {
    m_record.messages.push_back(std::string(title) + ": " + std::string(text));
    return !m_record.message_fails;
}

}  // namespace forms
