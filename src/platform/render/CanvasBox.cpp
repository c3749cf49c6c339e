#include "render/CanvasBox.h"

#include <cmath>

namespace qb {

CanvasBox CanvasBox::Fit(int surfaceWidth, int surfaceHeight) {
    CanvasBox box;
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return box;
    box.width = surfaceWidth;
    box.height = surfaceHeight;
    if (surfaceWidth > surfaceHeight * kWidest)
        box.width = static_cast<int>(std::lround(surfaceHeight * kWidest));
    else if (surfaceWidth < surfaceHeight * kNarrowest)
        box.height = static_cast<int>(std::lround(surfaceWidth / kNarrowest));
    box.x = (surfaceWidth - box.width) / 2;
    box.y = (surfaceHeight - box.height) / 2;
    return box;
}

}  // namespace qb
