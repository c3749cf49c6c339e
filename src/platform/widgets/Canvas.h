#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {

// Marks a root object as a screen canvas: its subtree is laid out in reference units (1080 x 1920, origin at the
// centre, y up), scaled to the output and drawn over the world.
class Canvas : public Component {
    QB_COMPONENT(Canvas)
public:
    static void Describe(Schema<Canvas>& s);
    Vec2 referenceSize{1080, 1920};
};

// The world camera: an orthographic view of `size` world units from its centre to the top edge.
class Camera : public Component {
    QB_COMPONENT(Camera)
public:
    static void Describe(Schema<Camera>& s);
    float size = 960;
    Color background{0.49f, 0.76f, 0.42f, 1};
};

}  // namespace qb
