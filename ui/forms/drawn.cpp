// Which clicks an image keeps to draw its picture again at another scale.
#include "ui/forms/drawn.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace forms {

namespace {

// Whether two lengths are equal in design pixels: a / sa == b / sb, exactly. False where the
// terms are too large to tell (a scale of many decimals): both clicks are then kept, which
// costs a redraw, never a pixel.
bool same(int a, Scale sa, int b, Scale sb) {
    auto const fits = [](int v, std::int64_t d) {
        return v >= 0 && d > 0 && d <= std::numeric_limits<std::int64_t>::max() / std::max(v, 1);
    };
    if (!fits(a, sa.denominator) || !fits(b, sb.denominator))
        return false;
    return Scale{a * sa.denominator, sa.numerator} == Scale{b * sb.denominator, sb.numerator};
}

}  // namespace

void Drawn::clicked(ScaledSize size) {
    std::erase_if(m_clicks, [&](const ScaledSize& c) {
        return same(size.device.width, size.scale, c.device.width, c.scale) &&
               same(size.device.height, size.scale, c.device.height, c.scale);
    });
    m_clicks.push_back(size);
    if (m_clicks.size() > most)
        m_clicks.erase(m_clicks.begin());
}

}  // namespace forms
