#pragma once

#include "world/RoadObject.h"

namespace quobble {

class SpawnEnvironment;

// A roadside prop of a layer's pool: moves along its layer at the run speed and, once it has moved clear of an
// environment object, asks its layer for the next prop.
class Environment : public RoadObject {
    QB_COMPONENT(Environment)
public:
    static void Describe(qb::Schema<Environment>& s);
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerExit(qb::Collider& other) override;
    void OnDestroy() override;

    bool large = false;  // set per template: ends lower and moves slower

    SpawnEnvironment* spawnEnvironment = nullptr;
    float lowerSpeed = 0.1f;

protected:
    qb::Vec2 TrackEnd(qb::Vec2 start) const override;
    float ProgressPerSecond() const override;
};

}  // namespace quobble
