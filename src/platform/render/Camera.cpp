#include "render/Camera.h"

#include <algorithm>

#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace qb {

void Camera::Describe(Schema<Camera>& s) {
    s.Field("size", &Camera::size).Field("aspect", &Camera::aspect).Field("background", &Camera::background);
}

float Camera::ScaleFor(int width, int height) const {
    const float half = size > 0 ? size : 960;
    const float wide = aspect > 0 ? aspect : 1080.0f / 1920.0f;
    return std::min(width / (2 * half * wide), height / (2 * half));
}

const Camera* Camera::Find(const Scene& scene) {
    for (auto& r : scene.roots())
        if (auto* cam = r->Get<Camera>(); cam && r->ActiveInHierarchy()) return cam;
    return nullptr;
}

Affine Camera::WorldToPixels(const Scene& scene, int width, int height) {
    static const Camera kDefault;
    const Camera* cam = Find(scene);
    const Vec3 centre = cam ? cam->object()->localPosition : Vec3{};
    const float k = (cam ? cam : &kDefault)->ScaleFor(width, height);
    return {k, 0, 0, -k, width * 0.5f - centre.x * k, height * 0.5f + centre.y * k};
}

QB_REGISTER(Camera);

}  // namespace qb
