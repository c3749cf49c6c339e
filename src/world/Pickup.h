#pragma once

#include "Component.h"
#include "Math.h"

// What the coin and the boost pickup share: they lie still on the road, so they move at the run speed, and are
// taken once per appearance by a player in their lane who is not jumping.
class Pickup : public qb::Component {
public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(qb::Collider& other) override;
    void OnTriggerStay(qb::Collider& other) override;

    float journey = 0;
    qb::Vec2 startPos, endPos;
    bool playerEnter = false;  // taken during this appearance

protected:
    // Taking a pickup leaves so little track that it runs out within the next steps.
    static constexpr float kTakenJourney = 0.99f;
    virtual void Take() = 0;

private:
    void Touch(const qb::SceneObject& other);
    bool trackSet_ = false;
};
