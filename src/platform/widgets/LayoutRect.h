#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {

// The rectangle of a widget in its object's local units: `size` around the object's position, placed by `pivot`
// (0,0 bottom left, 0.5,0.5 centre, 1,1 top right).
class LayoutRect : public Component {
    QB_COMPONENT(LayoutRect)
public:
    static void Describe(Schema<LayoutRect>& s);

    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    // Centre of the rectangle in local units, relative to the object's position.
    Vec2 LocalCentre() const { return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y}; }
};

}  // namespace qb
