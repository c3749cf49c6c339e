#pragma once

namespace qb {

class Video;
class Scene;

// Draws a scene: the world through its camera, then each root with a space of its own (a canvas) over it, every
// subtree in hierarchy order (a later sibling draws over an earlier one). The scene's drawables shape each object's
// style and hand over their draw items (Drawable); the renderer gathers them into one list and plays it into the
// video. It knows no kind of drawable by name. Objects a fixed step moved are drawn where the scene's StepMotion
// places them, between that step's two places.
class SceneRenderer {
public:
    static void Draw(Scene& scene, Video& video);
};

}  // namespace qb
