// The scripted backend: bursts of events, sizes from Resized events, frames to memory.
#include "ui/null/null_backend.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

#include "ui/forms/memory.h"
#include "ui/forms/sizing.h"
#include "ui/forms/words.h"

namespace forms {

Opened NullBackend::open_window(const WindowDesign& window) {
    m_record.window = window;
    Placement const p = place(window, m_record.scale);
    return {p.client_width, p.client_height, p.scale};
}

void NullBackend::run(Host& host) {
    auto const present = [this](const Scene& scene) { return this->present(scene); };
    // Mapping the window asks for its first paint.
    end_burst(host, false, present);
    for (auto const& burst : m_script) {
        bool exposed = false;
        for (Step const& step : burst) {
            if (std::holds_alternative<Exposure>(step.what))
                exposed = true;
            else if (!host.handle(std::get<Event>(step.what)))
                return;
        }
        end_burst(host, exposed, present);
    }
    host.handle(Close{});
}

Outcome NullBackend::present(const Scene& scene) {
    // A window too large for memory has no surface, as with a real window system. The
    // scripted machine's figure decides, before anything is allocated.
    std::optional<std::size_t> const n = gfx::pixel_count(scene.width, scene.height);
    bool const fits = n && fits_memory(*n, m_record.available_memory);
    // Asked for without throwing, so that a refusal stays an ordinary outcome under sanitizers.
    std::unique_ptr<gfx::Pixel[]> frame(fits ? new (std::nothrow) gfx::Pixel[*n] : nullptr);
    if (frame == nullptr)
        return Failure{Failure::Kind::ShowWindow, std::string(out_of_memory)};
    std::fill_n(frame.get(), *n, poison);
    scene.compose({frame.get(), scene.width, scene.height, scene.width});
    m_record.frame.assign(frame.get(), frame.get() + *n);
    m_record.frame_width = scene.width;
    m_record.frame_height = scene.height;
    ++m_record.frames;
    return std::nullopt;
}

bool NullBackend::show_message(std::string_view title, std::string_view text) {
    m_record.messages.push_back(std::string(title) + ": " + std::string(text));
    if (m_record.box == Record::Box::OutOfMemory)
        throw std::bad_alloc();
    return m_record.box == Record::Box::Shown;
}

}  // namespace forms
