#pragma once

namespace qb {

class Video;
class Scene;

// Draws a scene: the world through its camera, then each canvas over it, every subtree in hierarchy order
// (a later sibling draws over an earlier one).
class SceneRenderer {
public:
    static void Draw(Scene& scene, Video& video);
};

}  // namespace qb
