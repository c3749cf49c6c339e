#pragma once

#include "world/RoadObject.h"

namespace quobble {

// What the coin and the boost pickup share: they lie still on the road, so they move at the run speed, and are
// taken once per appearance by a player in their lane who is not jumping.
class Pickup : public RoadObject {
public:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;

    bool playerEnter = false;  // taken during this appearance

protected:
    // Taking a pickup leaves so little track that it runs out within the next steps.
    static constexpr float kTakenJourney = 0.99f;
    qb::Vec2 TrackEnd(qb::Vec2 start) const override;
    float ProgressPerSecond() const override;
    virtual void Take() = 0;

private:
    void Touch(const qb::SceneObject& other);
};

}  // namespace quobble
