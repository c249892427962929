// Scene::compose: a scene into pixels, for backends that paint a surface of their own.
#include "ui/forms/backend.h"

namespace forms {

void Scene::compose(const gfx::PixelView& target) const {
    TRect const a = TRect{0, 0, width, height}.intersect(target.bounds());
    if (a.empty())
        return;
    TRect const p = picture.pixels == nullptr ? TRect{} : shown.intersect(a);
    if (p.empty()) {
        target.fill(a, face);
        return;
    }
    // The face around the picture, in four strips, so that no pixel is written twice.
    target.fill({a.Left, a.Top, a.Right, p.Top}, face);
    target.fill({a.Left, p.Bottom, a.Right, a.Bottom}, face);
    target.fill({a.Left, p.Top, p.Left, p.Bottom}, face);
    target.fill({p.Right, p.Top, a.Right, p.Bottom}, face);
    target.copy_from(picture, left, top, p);
}

}  // namespace forms
