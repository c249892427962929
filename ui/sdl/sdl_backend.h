// The real window system, through SDL2. The only code that includes SDL.
#pragma once

#include <memory>

#include "ui/forms/backend.h"

namespace forms {

// Connects to the display. Throws FatalError when there is none.
std::unique_ptr<Backend> make_sdl_backend();

}  // namespace forms
