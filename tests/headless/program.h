// Runs the real program (application, Form1 from its definition, the click handler) on
// the scripted backend, and reads back the bitmap and the last frame shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/program.h"
#include "app/unit1.h"
#include "plot/plot.h"
#include "ui/forms/application.h"
#include "ui/null/null_backend.h"

using Burst = forms::NullBackend::Burst;

inline Burst click(int x, int y) {
    return {forms::MouseDown{x, y}, forms::MouseUp{x, y}};
}
inline Burst resize(int w, int h) {
    return {forms::Resized{w, h}};
}
// The scale in force becomes `s`.
inline Burst rescale(forms::Scale s) {
    return {forms::Rescaled{s}};
}
// The window loses its pixels, and the window system asks for them again.
inline Burst expose() {
    return {forms::NullBackend::Exposure{}};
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
    void run(std::vector<Burst> steps, const std::function<void()>& prepare = {}) {
        app = app::start(std::make_unique<forms::NullBackend>(std::move(steps), record), user_scale);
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

    forms::NullBackend::Record record;       // record.scale: the system's as the window opens
    std::optional<forms::Scale> user_scale;  // TPLOT_SCALE's
    std::unique_ptr<TApplication> app;
};
