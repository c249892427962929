// TPLOT_SCALE: the user's scale, which replaces the screen's (1 for the 96-DPI look, say).
#pragma once

#include <optional>

#include "ui/forms/backend.h"
#include "ui/forms/scale.h"

namespace app {

// The variable's value (null or empty where unset): a plain decimal number from 0.5 to 8
// ("2", "1.5"), or none where it is unset and the screen's scale holds. Anything else is
// refused (Failure::Kind::ScaleRefused, for one line on stderr), and the screen's scale holds.
forms::Result<std::optional<forms::Scale>> read_scale_override(const char* value);

}  // namespace app
