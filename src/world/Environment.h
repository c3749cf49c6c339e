#pragma once

#include "Component.h"
#include "Math.h"

class SpawnEnvironment;

// A roadside prop of a layer's pool: moves along its layer at the run speed and, once it has moved clear of an
// environment object, asks its layer for the next prop.
class Environment : public qb::Component {
    QB_COMPONENT(Environment)
public:
    static void Describe(qb::Schema<Environment>& s);
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerExit(qb::Collider& other) override;
    void OnDestroy() override;

    bool large = false;  // set per template: ends lower and moves slower

    float journey = 0;
    qb::Vec2 startPos, endPos;
    SpawnEnvironment* spawnEnvironment = nullptr;
    float lowerSpeed = 0.1f;

private:
    bool trackSet_ = false;
};
