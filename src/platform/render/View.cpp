/*
 * Builds the maps from world or canvas units to output pixels, each a uniform scale that flips y,
 * and uses them to find where an object appears on screen. The object's root decides which map
 * applies.
 */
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
    static const Camera kDefault;
    const Camera* cam = FindCamera(scene);
    const Vec3 centre = cam ? cam->object()->localPosition : Vec3{};
    const float k = (cam ? cam : &kDefault)->ScaleFor(width, height);
    // Puts the camera's centre mid-output: with k 2, a 540 x 960 output and centre (10, 20), the
    // offsets are 250 and 520, so that point lands on (270, 480).
    return {k, 0, 0, -k, width * 0.5f - centre.x * k, height * 0.5f + centre.y * k};
}

Affine View::CanvasToPixels(const SceneObject& canvasRoot, int width, int height) {
    static const Canvas kDefault;
    const Canvas* c = canvasRoot.Get<Canvas>();
    const float k = (c ? c : &kDefault)->ScaleFor(width, height);
    return {k, 0, 0, -k, width * 0.5f, height * 0.5f};
}

Affine View::ToPixels(const SceneObject& o, int width, int height) {
    const SceneObject* root = &o;
    while (root->parent())
        root = root->parent();
    if (root->Get<Canvas>()) return CanvasToPixels(*root, width, height);
    // An object outside any scene has no camera to look through and gets a default Affine.
    return o.scene() ? WorldToPixels(*o.scene(), width, height) : Affine{};
}

Vec2 View::ScreenPointOf(const SceneObject& o, int width, int height) {
    Vec2 fallback{100, 100};
    if (auto* img = o.Get<Image>()) fallback = img->size;
    WidgetRect r = RectOf(o, fallback);
    Vec2 px = ToPixels(o, width, height).Apply(o.LocalToWorld(r.centre));
    // Turns y up again: pixel row 200 of 960 becomes 760.
    return {px.x, height - px.y};
}

}  // namespace qb
