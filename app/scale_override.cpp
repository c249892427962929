// Reading TPLOT_SCALE, once, for every backend.
#include "app/scale_override.h"

#include "ui/forms/words.h"

namespace app {

forms::Result<std::optional<forms::Scale>> read_scale_override(const char* value) {
    if (value == nullptr || *value == 0)
        return std::optional<forms::Scale>();
    auto const s = forms::parse_decimal(value);
    // Text that doesn't parse and a number that valid() rejects both fall through to the one
    // refusal; s is tested first because valid() needs a parsed value.
    if (s && s->valid())
        return s;
    return forms::Failure{forms::Failure::Kind::ScaleRefused,
                          "TPLOT_SCALE is " + forms::quoted(value) + "; it can be a number from 0.5 to 8"};
}

}  // namespace app
