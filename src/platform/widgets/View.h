#pragma once

#include "base/Affine.h"
#include "base/Math.h"

namespace qb {

class SceneObject;

// How the world and the canvases map onto the output, given its size in pixels, for what finds objects on the screen
// (touches, scripted taps). Output pixels have the origin at the top left, y down; touches use screen pixels with y
// up (see Input).
struct View {
    // A box of output pixels, y down.
    struct Box {
        Vec2 min, max;
    };

    // A canvas's map from reference units to output pixels (a default canvas's when the root has none).
    static Affine CanvasToPixels(const SceneObject& canvasRoot, int width, int height);
    // The root an object draws under and that root's map to output pixels.
    static Affine ToPixels(const SceneObject& o, int width, int height);
    // Where an object's rectangle centre appears, in screen pixels with y up (for taps).
    static Vec2 ScreenPointOf(const SceneObject& o, int width, int height);
    // The output pixels an object's rectangle covers (the bounding box of its corners), as it is placed now.
    static Box OutputBoxOf(const SceneObject& o, int width, int height);
};

}  // namespace qb
