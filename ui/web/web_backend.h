// The browser backend: the page's canvas is the window, Emscripten's HTML5 callbacks bring
// its events, and the scene is put on the canvas in requestAnimationFrame. Names no
// Emscripten type; ui/web is the only code that includes Emscripten's headers.
#pragma once

#include <memory>

#include "ui/forms/backend.h"

namespace forms {

// The page (ui/web/index.html) holds the canvas `#canvas` and the dialog `#message`. Its
// run hands the loop to the browser and never returns: the program lives as long as the tab.
std::unique_ptr<Backend> make_web_backend();

}  // namespace forms
