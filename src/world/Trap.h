#pragma once

#include "Component.h"
#include "Math.h"

// A hazard of a lane's pool: lies still on the road (so it moves at the run speed), crashes a player who drives
// into it in the player's lane without jumping, or is knocked away by a boosting one for a coin.
class Trap : public qb::Component {
    QB_COMPONENT(Trap)
public:
    static void Describe(qb::Schema<Trap>& s);
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;

    float journey = 0;
    qb::Vec2 startPos, endPos;
    qb::Vec2 defStartPos, defEndPos;
    bool playerEnter = false;  // this trap crashed the player; it ignores the player from then on
    bool push = false;

private:
    void Touch(const qb::SceneObject& other);
    bool trackSet_ = false;
};
