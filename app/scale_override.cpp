// Reading TPLOT_SCALE, once, for every backend.
#include "app/scale_override.h"

#include "ui/forms/words.h"

namespace app {

ScaleOverride read_scale_override(const char* value) {
    if (value == nullptr || *value == 0)
        return {};
    auto const s = forms::parse_decimal(value);
    if (s && s->valid())
        return {s, {}};
    return {std::nullopt,
            "TPLOT_SCALE is " + forms::quoted(value) + "; it can be a number from 0.5 to 8; the screen's scale holds"};
}

}  // namespace app
