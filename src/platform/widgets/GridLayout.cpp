/*
 * Sets x and y of the active, undestroyed children from their order among the siblings, leaving z
 * alone; because it runs on every update, positions set elsewhere are overwritten.
 */
#include "widgets/GridLayout.h"

#include <algorithm>
#include <vector>

#include "scene/SceneObject.h"

namespace qb {

void GridLayout::Describe(Schema<GridLayout>& s) {
    s.Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("columns", &GridLayout::columns);
}

void GridLayout::Arrange() {
    std::vector<SceneObject*> cells;
    for (const auto& child : object()->children())
        if (child->activeSelf() && !child->IsDestroyed()) cells.push_back(child.get());
    if (cells.empty()) return;
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(cells.size());
    // Rounds up: five cells in two columns need (5 + 1) / 2 = 3 rows.
    const int rows = (count + cols - 1) / cols;
    // A lone child in a two-column grid counts one used column, so it sits at x = 0 instead of
    // half a pitch to the left.
    const int used = std::min(cols, count);
    const Vec2 pitch = cellSize + spacing;
    // The centre of the top left cell, so that the occupied cells sit centred on the object.
    const Vec2 first{-(used - 1) * pitch.x * 0.5, (rows - 1) * pitch.y * 0.5};
    for (int i = 0; i < count; ++i) {
        Vec3& p = cells[i]->localPosition;
        p.x = first.x + (i % cols) * pitch.x;
        p.y = first.y - (i / cols) * pitch.y;
    }
}

QB_REGISTER(GridLayout);

}  // namespace qb
