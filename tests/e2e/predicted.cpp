// What the window should show: the same program run on the scripted backend, so the
// end-to-end tests can compare every pixel of the real window with it.
#include "app/program.h"
#include "app/unit1.h"
#include "plot/plot.h"
#include "tests/e2e/harness.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

namespace e2e {

namespace {
// The system colours of the program under test: its button face, black for the rest.
std::int32_t system_colour(int index) {
    return index == 0x0F ? static_cast<std::int32_t>(((btnface & 0xFF) << 16) | (btnface & 0xFF00) | (btnface >> 16))
                         : 0;
}
}  // namespace

Image predicted(const std::vector<Step>& steps) {
    gfx::set_system_colours(system_colour);
    using forms::Event;
    std::vector<forms::NullBackend::Burst> script;
    for (auto const& [w, h] : steps) {
        if (Step{w, h} == click_step)
            script.push_back({{Event::Kind::MouseDown, 0, 0}, {Event::Kind::MouseUp, 0, 0}});
        else
            script.push_back({{Event::Kind::Resized, w, h}});
    }
    forms::NullBackend::Record record;
    app::start(std::make_unique<forms::NullBackend>(std::move(script), record))->Run();
    Application = nullptr;
    Form1 = nullptr;
    gfx::set_system_colours(nullptr);
    Image out{record.frame_width, record.frame_height, {}};
    out.pixels.reserve(record.frame.size());
    for (gfx::Pixel const p : record.frame)
        out.pixels.push_back(p & 0xFFFFFFu);
    return out;
}

}  // namespace e2e
