#pragma once

#include "base/Affine.h"
#include "base/Math.h"

namespace qb {

class Scene;
class SceneObject;
class Camera;

// How the world and the canvases map onto the output, given its size in pixels. Output pixels have the origin at
// the top left, y down; touches use screen pixels with y up (see Input).
struct View {
    int width = 540, height = 960;

    // The scene's world camera: the first active root carrying one; null when there is none.
    static const Camera* FindCamera(const Scene& scene);
    // The world camera's map from world units to output pixels.
    static Affine WorldToPixels(const Scene& scene, int width, int height);
    // A canvas's map from reference units to output pixels.
    static Affine CanvasToPixels(const SceneObject& canvasRoot, int width, int height);
    // The root an object draws under and that root's map to output pixels.
    static Affine ToPixels(const SceneObject& o, int width, int height);
    // Where an object's rectangle centre appears, in screen pixels with y up (for taps).
    static Vec2 ScreenPointOf(const SceneObject& o, int width, int height);
};

}  // namespace qb
