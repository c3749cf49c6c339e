#include "widgets/View.h"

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

Vec2 View::ScreenPointOf(const SceneObject& o, int width, int height) {
    Vec2 fallback{100, 100};
    if (auto* img = o.Get<Image>()) fallback = img->size;
    WidgetRect r = RectOf(o, fallback);
    Vec2 px = ToPixels(o, width, height).Apply(o.LocalToWorld(r.centre));
    return {px.x, height - px.y};
}

}  // namespace qb
