#pragma once

namespace qb {

// Where the canvas sits on a surface (a window, a page). The canvas lays out every portrait aspect from 3:4 (a
// tablet) to 9:21 (a tall phone), so a surface of such an aspect is all canvas; a wider or taller one gets the largest
// canvas of the nearest of those aspects, centred. Surface pixels, y down.
struct CanvasBox {
    int x = 0, y = 0, width = 0, height = 0;

    static constexpr double kWidest = 3.0 / 4.0;  // width over height
    static constexpr double kNarrowest = 9.0 / 21.0;
    static CanvasBox Fit(int surfaceWidth, int surfaceHeight);
    bool operator==(const CanvasBox&) const = default;
};

}  // namespace qb
