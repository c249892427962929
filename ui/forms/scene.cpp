// Scene::parts, the one split of the client area into face and picture, and compose, which
// paints it into pixels of our own.
#include "ui/forms/backend.h"

namespace forms {

Scene::Parts Scene::parts(TRect area) const {
    Parts out;
    TRect const a = area.intersect({0, 0, width, height});
    if (a.empty())
        return out;
    out.picture = picture.pixels == nullptr ? TRect{} : shown.intersect(a);
    TRect const& p = out.picture;
    auto const add = [&](TRect r) {
        if (!r.empty())
            out.face[static_cast<std::size_t>(out.faces++)] = r;
    };
    if (p.empty()) {
        out.picture = {};
        add(a);
        return out;
    }
    // Above and below the picture across the whole area, then left and right of it.
    add({a.Left, a.Top, a.Right, p.Top});
    add({a.Left, p.Bottom, a.Right, a.Bottom});
    add({a.Left, p.Top, p.Left, p.Bottom});
    add({p.Right, p.Top, a.Right, p.Bottom});
    return out;
}

void Scene::compose(const gfx::PixelView& target) const {
    Parts const s = parts(target.bounds());
    for (int i = 0; i < s.faces; ++i)
        target.fill(s.face[static_cast<std::size_t>(i)], face);
    if (!s.picture.empty())
        target.copy_from(picture, left, top, s.picture);
}

}  // namespace forms
