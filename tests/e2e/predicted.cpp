// What the window should show: the same program run on the scripted backend, so the
// end-to-end tests can compare every pixel of the real window with it.
#include "app/program.h"
#include "app/unit1.h"
#include "plot/plot.h"
#include "tests/e2e/harness.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

namespace e2e {

Image predicted(const std::vector<Step>& steps, Rgb face) {
    std::vector<forms::NullBackend::Burst> script;
    for (auto const& [w, h] : steps) {
        if (Step{w, h} == click_step)
            script.push_back({forms::MouseDown{0, 0}, forms::MouseUp{0, 0}});
        else
            script.push_back({forms::Resized{w, h}});
    }
    // The button face of the program under test.
    forms::NullBackend::Record record;
    record.button_face = gfx::Pixel{0xFF000000u | face};
    app::start(std::make_unique<forms::NullBackend>(std::move(script), record))->Run();
    Application = nullptr;
    Form1 = nullptr;
    Image out{record.frame_width, record.frame_height, {}};
    out.pixels.reserve(record.frame.size());
    for (gfx::Pixel const p : record.frame)
        out.pixels.push_back(p & 0xFFFFFFu);
    return out;
}

}  // namespace e2e
