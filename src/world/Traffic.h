#pragma once

#include <string>

#include "Component.h"
#include "Math.h"

namespace qb {
class SceneObject;
}

// An oncoming vehicle of a lane's pool: drives down its track at the run speed less its own, crashes the player it
// meets in the player's lane (or, while boosting, is knocked away and pays a coin), and reports a pass to the
// spawner at the end of every track.
class Traffic : public qb::Component {
    QB_COMPONENT(Traffic)
public:
    static void Describe(qb::Schema<Traffic>& s);
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;

    // Set per template.
    float speed = 5;
    std::string crashed;

    float journey = 0;
    qb::Vec2 startPos, endPos;
    qb::Vec2 defStartPos, defEndPos;
    std::string normal;
    qb::SceneObject* body = nullptr;
    qb::SceneObject* smokes = nullptr;
    bool push = false;

private:
    void Push();
    void EndTrack();
    bool trackSet_ = false;
};
