// TPLOT_SCALE: the user's scale, which replaces the screen's (1 for the 96-DPI look, say).
#pragma once

#include <optional>
#include <string>

#include "ui/forms/scale.h"

namespace app {

struct ScaleOverride {
    std::optional<forms::Scale> scale;  // none: the screen's scale holds
    std::string warning;                // non-empty when the value was refused, for one line on stderr
};

// The variable's value (null or empty where unset): a plain decimal number from 0.5 to 8
// ("2", "1.5"). Anything else is refused with a warning and the screen's scale holds.
ScaleOverride read_scale_override(const char* value);

}  // namespace app
