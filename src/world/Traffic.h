#pragma once

#include <string>

#include "world/PushableRoadObject.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// An oncoming vehicle of a lane's pool: drives down its track at the run speed less its own, crashes the player it
// meets in the player's lane (or, while boosting, is knocked away and pays a coin), and reports a pass to the
// spawner at the end of every track.
class Traffic : public PushableRoadObject {
    QB_COMPONENT(Traffic)
public:
    static void Describe(qb::Schema<Traffic>& s);
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;

    // Set per template.
    float speed = 5;
    std::string crashed;

    std::string normal;
    qb::SceneObject* body = nullptr;
    qb::SceneObject* smokes = nullptr;

protected:
    float RunProgress() const override;
    void PushEnded() override;
};

}  // namespace quobble
