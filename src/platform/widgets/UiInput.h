#pragma once

namespace qb {

class Scene;
class SceneObject;
class Button;

// Routes the first touch to the canvas controls: the top-most raycast target under the finger decides, and the
// control on it or on its nearest ancestor takes the touch (buttons click when the touch ends on them, sliders
// follow the finger, input fields take focus). It is the one place where taps reach the scene, and it hands them
// only to the layer on top (LayerStack): to its controls once it has settled, to nobody while it moves, and to the
// whole canvas when no layer is shown.
class UiInput {
public:
    // Once a frame, after input was read and before the scene updates.
    static void Process(Scene& scene, int width, int height);
    // The top-most raycast target a tap at a screen point (pixels, y up) would reach now; null over empty canvas,
    // outside the top layer and while the top layer moves.
    static SceneObject* TopMostAt(Scene& scene, float x, float y, int width, int height);
    // True when an active control took the current touch; gameplay may then ignore it.
    static bool touchOverControl();
    static void Reset();
};

}  // namespace qb
