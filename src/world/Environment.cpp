/*
 * Moves a roadside prop along its track and requests the next one when it leaves another prop's
 * trigger. Start finds the spawner two levels up, above the layer.
 */
#include "world/Environment.h"

#include "core/PlayerController.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "world/Lane.h"
#include "world/Newspaper.h"
#include "world/SpawnEnvironment.h"

namespace quobble {

void Environment::Describe(qb::Schema<Environment>& s) {
    s.Field("large", &Environment::large);
}

void Environment::Start() {
    qb::SceneObject* layer = object()->parent();
    qb::SceneObject* spawner = layer ? layer->parent() : nullptr;
    spawnEnvironment = spawner ? spawner->Get<SpawnEnvironment>() : nullptr;
    lowerSpeed = large ? 0.077f : 0.1f;
    RoadObject::Start();
}

qb::Vec2 Environment::TrackEnd(qb::Vec2 start) const {
    // The end mirrors x and lies lower: from (5, 60) a large prop ends at (-5, -46), another at
    // (-5, -22).
    return {-start.x, start.y - (large ? 106.0f : 82.0f)};
}

float Environment::ProgressPerSecond() const {
    return PlayerController::staticSpeed * lowerSpeed;
}

void Environment::FixedUpdate() {
    StepTrack();
}

void Environment::OnTriggerExit(qb::Collider& other) {
    if (other.object()->name.find("Environment") == std::string::npos || !spawnEnvironment) return;
    const qb::SceneObject* layer = object()->parent();
    int number = layer ? Lane::DigitAt(layer->name, Lane::kLayerDigit) : -1;
    // The layer number is a digit in the parent's name; without one there is no layer to spawn
    // for.
    if (number < 0) return;
    spawnEnvironment->object()->StartRoutine(spawnEnvironment->Spawn(number));
}

// Houses are what papers fly to.
void Environment::OnDestroy() {
    Newspaper::ForgetTarget(object());
}

QB_REGISTER(Environment);

}  // namespace quobble
