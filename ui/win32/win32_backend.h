// The real window system on Windows: USER32 and GDI. The only code that includes <windows.h>.
#pragma once

#include <memory>

#include "ui/forms/backend.h"

namespace forms {

// Takes the system's colours for clBtnFace and the other system colours. Throws FatalError
// when the window class cannot be registered.
std::unique_ptr<Backend> make_win32_backend();

}  // namespace forms
