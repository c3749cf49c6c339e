#pragma once

#include "world/PushableRoadObject.h"

namespace quobble {

// A hazard of a lane's pool: lies still on the road (so it moves at the run speed), crashes a player who drives
// into it in the player's lane without jumping, or is knocked away by a boosting one for a coin.
class Trap : public PushableRoadObject {
    QB_COMPONENT(Trap)
public:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;

    bool playerEnter = false;  // this trap crashed the player; it ignores the player from then on

protected:
    float RunProgress() const override;

private:
    void Touch(const qb::SceneObject& other);
};

}  // namespace quobble
