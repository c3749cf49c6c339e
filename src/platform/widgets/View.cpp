#include "widgets/View.h"

#include <algorithm>

#include "render/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Widget.h"

namespace qb {

Affine View::CanvasToPixels(const SceneObject& canvasRoot, int width, int height) {
    static const Canvas kDefault;
    const Canvas* c = canvasRoot.Get<Canvas>();
    return (c ? c : &kDefault)->ToPixels(width, height);
}

Affine View::ToPixels(const SceneObject& o, int width, int height) {
    const SceneObject* root = &o;
    while (root->parent())
        root = root->parent();
    if (root->Get<Canvas>()) return CanvasToPixels(*root, width, height);
    return o.scene() ? Camera::WorldToPixels(*o.scene(), width, height) : Affine{};
}

namespace {

// An object's rectangle: its LayoutRect's, else its image's size (or 100 x 100) around it.
WidgetRect PlacedRectOf(const SceneObject& o) {
    Vec2 fallback{100, 100};
    if (auto* img = o.Get<Image>()) fallback = img->size;
    return RectOf(o, fallback);
}

}  // namespace

Vec2 View::ScreenPointOf(const SceneObject& o, int width, int height) {
    WidgetRect r = PlacedRectOf(o);
    Vec2 px = ToPixels(o, width, height).Apply(o.LocalToWorld(r.centre));
    return {px.x, height - px.y};
}

View::Box View::OutputBoxOf(const SceneObject& o, int width, int height) {
    const WidgetRect r = PlacedRectOf(o);
    const Affine m = ToPixels(o, width, height);
    Box box{{1e300, 1e300}, {-1e300, -1e300}};
    for (const double sx : {-0.5, 0.5})
        for (const double sy : {-0.5, 0.5}) {
            const Vec2 p = m.Apply(o.LocalToWorld({r.centre.x + sx * r.size.x, r.centre.y + sy * r.size.y}));
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
        }
    return box;
}

}  // namespace qb
