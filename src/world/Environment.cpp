#include "world/Environment.h"

#include "Collider.h"
#include "SceneObject.h"
#include "core/PlayerController.h"
#include "world/Lane.h"
#include "world/Newspaper.h"
#include "world/SpawnEnvironment.h"
#include "world/Track.h"

void Environment::Describe(qb::Schema<Environment>& s) {
    s.Field("large", &Environment::large);
}

void Environment::Start() {
    qb::SceneObject* layer = object()->parent();
    qb::SceneObject* spawner = layer ? layer->parent() : nullptr;
    spawnEnvironment = spawner ? spawner->Get<SpawnEnvironment>() : nullptr;
    qb::Vec3 p = object()->localPosition;
    startPos = {p.x, p.y};
    endPos = {-p.x, p.y - (large ? 106.0f : 82.0f)};
    lowerSpeed = large ? 0.077f : 0.1f;
    trackSet_ = true;
}

void Environment::OnEnable() {
    if (trackSet_) Track::Place(*object(), journey, startPos, endPos);
}

void Environment::FixedUpdate() {
    if (Track::Step(*object(), journey, startPos, endPos, PlayerController::staticSpeed * lowerSpeed)) return;
    object()->SetActive(false);
    journey = 0;
}

void Environment::OnTriggerExit(qb::Collider& other) {
    if (other.object()->name.find("Environment") == std::string::npos || !spawnEnvironment) return;
    const qb::SceneObject* layer = object()->parent();
    int number = layer ? Lane::DigitAt(layer->name, Lane::kLayerDigit) : -1;
    if (number < 0) return;
    spawnEnvironment->object()->StartRoutine(spawnEnvironment->Spawn(number));
}

// Houses are what papers fly to.
void Environment::OnDestroy() {
    Newspaper::ForgetTarget(object());
}

QB_REGISTER(Environment);
