#include "render/View.h"

#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Widget.h"

namespace qb {

const Camera* View::FindCamera(const Scene& scene) {
    for (auto& r : scene.roots())
        if (auto* cam = r->Get<Camera>(); cam && r->ActiveInHierarchy()) return cam;
    return nullptr;
}

Affine View::WorldToPixels(const Scene& scene, int width, int height) {
    float size = 960;
    Vec3 centre;
    if (const Camera* cam = FindCamera(scene)) {
        size = cam->size > 0 ? cam->size : 960;
        centre = cam->object()->localPosition;
    }
    float k = height / (2 * size);
    return {k, 0, 0, -k, width * 0.5f - centre.x * k, height * 0.5f + centre.y * k};
}

Affine View::CanvasToPixels(const SceneObject& canvasRoot, int width, int height) {
    Vec2 ref{1080, 1920};
    if (auto* c = canvasRoot.Get<Canvas>()) ref = c->referenceSize;
    float k = std::min(width / ref.x, height / ref.y);
    return {k, 0, 0, -k, width * 0.5f, height * 0.5f};
}

Affine View::ToPixels(const SceneObject& o, int width, int height) {
    const SceneObject* root = &o;
    while (root->parent())
        root = root->parent();
    if (root->Get<Canvas>()) return CanvasToPixels(*root, width, height);
    return o.scene() ? WorldToPixels(*o.scene(), width, height) : Affine{};
}

Vec2 View::ScreenPointOf(const SceneObject& o, int width, int height) {
    Vec2 fallback{100, 100};
    if (auto* img = o.Get<Image>()) fallback = img->size;
    WidgetRect r = RectOf(o, fallback);
    Vec2 px = ToPixels(o, width, height).Apply(o.LocalToWorld(r.centre));
    return {px.x, height - px.y};
}

}  // namespace qb
