#pragma once

#include "base/Affine.h"
#include "base/Math.h"
#include "scene/Component.h"

namespace qb {

class Scene;

// The world camera: an orthographic view centred on its object. At the reference aspect (`aspect`, width over
// height) it shows `size` world units from the centre to the top edge; like the canvas, a taller screen keeps the
// width and shows more above and below, a wider one keeps the height and shows more at the sides.
class Camera : public Component {
    QB_COMPONENT(Camera)
public:
    static void Describe(Schema<Camera>& s);
    // Output pixels per world unit on a screen of that size.
    float ScaleFor(int width, int height) const;

    // The scene's world camera: the first active root carrying one; null when there is none.
    static const Camera* Find(const Scene& scene);
    // The world camera's map from world units to output pixels (a default camera's when the scene has none).
    static Affine WorldToPixels(const Scene& scene, int width, int height);

    float size = 960;
    float aspect = 1080.0f / 1920.0f;
    Color background{0.49f, 0.76f, 0.42f, 1};
};

}  // namespace qb
