// The program's start-up, written once for main, the tests and the benchmarks.
#pragma once

#include <memory>
#include <optional>

#include "ui/forms/application.h"
#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace app {

// Makes the application over `backend`, makes it the global Application, gives it the
// icon and the user's scale (TPLOT_SCALE; none: the system's), and has it create Form1 from
// its definition. The caller calls Run, after whatever
// it needs to do first (a test may swap a handler). The unit's globals start afresh, so a
// test may start the program more than once; the last one started is the one they name.
std::unique_ptr<TApplication> start(std::unique_ptr<forms::Backend> backend,
                                    std::optional<forms::Scale> user_scale = std::nullopt);

}  // namespace app
