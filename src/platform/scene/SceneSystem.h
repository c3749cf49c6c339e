#pragma once

#include <cstddef>

namespace qb {

class Scene;

// A part of a scene's simulation that is not an object, such as its physics world. A scene makes each kind the first
// time it is asked for it (Scene::System), keeps it until the scene's objects are gone, and steps every one it holds
// after each fixed step's FixedUpdate calls, in the order the kinds were first asked for in the process.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(Scene& scene) = 0;

    // A number of its own for each kind, from 0 up: where a scene keeps it.
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

private:
    static std::size_t NextSlot();
};

}  // namespace qb
