#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {

// Places the object's active children in a grid of equal cells, row by row from the top left, the whole grid
// centred on the object: children created at run time (a shop's cards) fall into place in the frame they appear.
class GridLayout : public Component {
    QB_COMPONENT(GridLayout)
public:
    static void Describe(Schema<GridLayout>& s);
    void Start() override { Arrange(); }
    void Update() override { Arrange(); }

    // Moves the children to their cells now.
    void Arrange();

    Vec2 cellSize{300, 300};
    Vec2 spacing{0, 0};
    int columns = 2;  // at least one
};

}  // namespace qb
