// What the window should show: the same program run on the scripted backend, so the
// end-to-end tests can compare every pixel of the real window with it.
#include <deque>

#include "app/unit1.h"
#include "plot/plot.h"
#include "tests/e2e/harness.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

namespace e2e {

Image predicted(const std::vector<Step>& steps) {
    using forms::Event;
    std::deque<Event> script;
    for (auto const& [w, h] : steps) {
        if (Step{w, h} == click_step) {
            script.push_back({Event::Kind::MouseDown, 0, 0});
            script.push_back({Event::Kind::MouseUp, 0, 0});
        } else {
            script.push_back({Event::Kind::Resized, w, h});
        }
    }
    forms::NullBackend::Record record;
    xmax = 0;
    ymax = 0;
    Form1 = nullptr;
    {
        TApplication app(std::make_unique<forms::NullBackend>(std::move(script), record));
        Application = &app;
        Application->CreateForm(&Form1);
        Application->Run();
        Application = nullptr;
        Form1 = nullptr;
    }
    Image out{record.frame_width, record.frame_height, {}};
    out.pixels.reserve(record.frame.size());
    for (gfx::Pixel const p : record.frame)
        out.pixels.push_back(p & 0xFFFFFFu);
    return out;
}

}  // namespace e2e
