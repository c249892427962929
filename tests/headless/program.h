// Runs the real program (application, Form1 from its definition, the click handler) on
// the scripted backend, and reads back the bitmap and the last frame shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/program.h"
#include "app/unit1.h"
#include "plot/plot.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

using forms::Event;

inline std::vector<Event> click(int x, int y) {
    return {{Event::Kind::MouseDown, x, y}, {Event::Kind::MouseUp, x, y}};
}
inline std::vector<Event> resize(int w, int h) {
    return {{Event::Kind::Resized, w, h}};
}
inline std::vector<Event> expose() {
    return {{Event::Kind::Exposed}};
}

inline const gfx::Pixel white = gfx::to_pixel(clWhite);
inline const gfx::Pixel black = gfx::to_pixel(clBlack);
inline const gfx::Pixel red = gfx::to_pixel(clRed);
inline const gfx::Pixel blue = gfx::to_pixel(clBlue);
inline const gfx::Pixel btnface = gfx::to_pixel(clBtnFace);

class Program : public ::testing::Test {
protected:
    // Starts the program, hands it each step as one burst of events, and lets it close
    // when they run out. `prepare` runs before the loop starts.
    void run(std::vector<std::vector<Event>> steps, const std::function<void()>& prepare = {}) {
        app = app::start(std::make_unique<forms::NullBackend>(std::move(steps), record));
        if (prepare)
            prepare();
        Application->Run();
    }

    // A pixel of the last frame the window showed.
    [[nodiscard]] gfx::Pixel screen(int x, int y) const {
        return record.frame.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(record.frame_width) +
                               static_cast<std::size_t>(x));
    }
    [[nodiscard]] static const TBitmap& bitmap() { return *Form1->Image1->Picture.Bitmap(); }

    forms::NullBackend::Record record;
    std::unique_ptr<TApplication> app;
};
