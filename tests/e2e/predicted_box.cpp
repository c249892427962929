// What the message box's window should show: our box drawn headless, as the backends show it.
#include "tests/e2e/harness.h"
#include "ui/forms/message_box.h"
#include "ui/forms/scale.h"

namespace e2e {

Image predicted_box(const std::string& text, const std::string& scale, std::optional<Step> room) {
    std::optional<forms::Scale> const s = forms::parse_decimal(scale);
    std::optional<forms::Size> const r =
        room ? std::optional<forms::Size>(forms::Size{room->first, room->second}) : std::nullopt;
    TBitmap const bm = forms::render_message(text, s.value_or(forms::Scale{}), r);
    Image out{bm.Width(), bm.Height(), {}};
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            out.pixels.push_back(bm.pixel(x, y) & 0xFFFFFFu);
    return out;
}

}  // namespace e2e
