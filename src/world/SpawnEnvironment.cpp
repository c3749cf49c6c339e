/*
 * Start loads the prop templates, fills each layer that is set with its own inactive instances and
 * starts one delayed spawn per layer. Later requests through SpawnObjects run the same Spawn
 * routine, which waits up to half a second and then switches on one inactive prop.
 */
#include "world/SpawnEnvironment.h"

#include "base/Log.h"
#include "base/Random.h"
#include "scene/SceneObject.h"
#include "world/Pool.h"

namespace quobble {

void SpawnEnvironment::Describe(qb::Schema<SpawnEnvironment>& s) {
    s.Field("layers", &SpawnEnvironment::layers).Message("SpawnObjects", &SpawnEnvironment::SpawnObjects);
}

void SpawnEnvironment::Start() {
    environments = Pool::LoadSwitchedOff("Game/Prefab/Environment");
    // Sized for all layers up front, so props and layers share indices even when an unset layer is
    // skipped and its pool stays empty.
    props.assign(layers.size(), {});
    InitializeObjects();
}

void SpawnEnvironment::InitializeObjects() {
    for (size_t l = 0; l < layers.size(); ++l) {
        if (!layers[l]) {
            qb::Log::Warning("SpawnEnvironment: layer " + std::to_string(l) + " is not set; it stays empty");
            continue;
        }
        props[l] = Pool::Fill(environments, layers[l]);
        object()->StartRoutine(Spawn(static_cast<int>(l)));
    }
}

qb::Routine SpawnEnvironment::Spawn(int layer) {
    co_await qb::WaitSeconds(qb::Random::Range(0.0f, 0.5f));
    // The number may come from a scene event, so it is checked before indexing: with three layers,
    // only 0 to 2 go on.
    if (layer < 0 || layer >= static_cast<int>(props.size())) co_return;
    // A layer whose props are all out already gets none this time.
    Pool::SwitchOnRandomInactive(props[layer]);
}

void SpawnEnvironment::SpawnObjects(int layer) {
    object()->StartRoutine(Spawn(layer));
}

QB_REGISTER(SpawnEnvironment);

}  // namespace quobble
