// The main window's sizes from its design and the scale in force.
#include "ui/forms/sizing.h"

#include <algorithm>

namespace forms {

Scale scale_in_force(const WindowDesign& design, Scale system) {
    return design.user_scale.value_or(system);
}

Placement place(const WindowDesign& design, Scale system) {
    Scale const s = scale_in_force(design, system);
    return {s,
            scaled(design.left, s),
            scaled(design.top, s),
            scaled(design.width, s),
            scaled(design.height, s),
            std::max(scaled(design.client_width, s), 1),
            std::max(scaled(design.client_height, s), 1)};
}

Size kept_size(Size client, Scale from, Scale to) {
    return {rescaled(client.width, from, to), rescaled(client.height, from, to)};
}

}  // namespace forms
