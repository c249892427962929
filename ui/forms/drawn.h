// What is kept of the clicks that drew an image, so that its picture can be drawn again exactly
// at another scale: the size its bitmap was made at, and the image's size at the last click at
// each size, in order. Bounded; docs/design.md ("A change of scale") says why it is enough.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ui/forms/sizing.h"

namespace forms {

class Drawn {
public:
    // The clicks kept at most: past that many sizes, the oldest is forgotten.
    static constexpr std::size_t most = 256;

    // The bitmap was made at `size`; no click has drawn on it yet.
    void made(ScaledSize size) {
        m_bitmap = size;
        m_clicks.clear();
    }
    [[nodiscard]] const ScaledSize& bitmap() const { return m_bitmap; }

    // A click drew with the image at `size`, and is kept last. An earlier click at the same size
    // in design pixels is forgotten: at every scale it had the same size in device pixels as this
    // one, and the handler draws the same pixels again over it (it paints opaquely, and what it
    // paints depends on the image's size alone).
    void clicked(ScaledSize size);
    // The clicks kept, oldest first.
    [[nodiscard]] std::span<const ScaledSize> clicks() const { return m_clicks; }

private:
    ScaledSize m_bitmap;
    std::vector<ScaledSize> m_clicks;
};

}  // namespace forms
