/*
 * Keeps grass strips moving towards endPos, two of them overlapping for part of the way.
 * journeyOne drives the current strip and journeyTwo the following one, which sets off once
 * journeyOne reaches spawnDelay. When the current strip is done, FixedUpdate shifts the slots,
 * hands the progress over and makes a new hidden strip; DestroyGrass removes the old one shortly
 * afterwards.
 */
#include "world/SpawnGrass.h"

#include "base/Log.h"
#include "core/PlayerController.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "world/Track.h"

namespace quobble {

namespace {
constexpr float kCleanUpDelay = 0.1f;
}

void SpawnGrass::Describe(qb::Schema<SpawnGrass>& s) {
    s.Field("firstPos", &SpawnGrass::firstPos)
        .Field("spawnPos", &SpawnGrass::spawnPos)
        .Field("endPos", &SpawnGrass::endPos)
        .Field("spawnDelay", &SpawnGrass::spawnDelay)
        .Field("grass", &SpawnGrass::grass)
        .Field("spawnedGrass", &SpawnGrass::spawnedGrass)
        .Field("speed", &SpawnGrass::speed)
        .Message("DestroyGrass", &SpawnGrass::DestroyGrass);
}

qb::SceneObject* SpawnGrass::MakeStrip(qb::Vec2 at) {
    qb::SceneObject* strip = qb::Instantiate(grass, object());
    if (strip) strip->localPosition = {at.x, at.y, 0};
    return strip;
}

void SpawnGrass::Start() {
    first = true;
    // The scene may have filled fewer slots, and the code below indexes all three.
    spawnedGrass.resize(3, nullptr);
    if (!grass) qb::Log::Warning("SpawnGrass: no grass template; the conveyor stays empty");
    // When the scene already holds both strips, their positions replace the configured ones.
    if (spawnedGrass[0] && spawnedGrass[1]) {
        firstPos = spawnedGrass[1]->localPosition.xy();
        spawnPos = spawnedGrass[0]->localPosition.xy();
    }
    if (!spawnedGrass[1]) spawnedGrass[1] = MakeStrip(firstPos);
    if (!spawnedGrass[0]) spawnedGrass[0] = MakeStrip(spawnPos);
}

void SpawnGrass::FixedUpdate() {
    qb::SceneObject* following = spawnedGrass[0];
    qb::SceneObject* current = spawnedGrass[1];
    if (!following || !current) return;
    float step = qb::Time::fixedDeltaTime * PlayerController::staticSpeed * speed;
    // With spawnDelay at 0.5, the following strip is about halfway along when the current one
    // finishes.
    if (journeyOne >= spawnDelay) {
        following->SetActive(true);
        journeyTwo += step;
        Track::Place(*following, journeyTwo, spawnPos, endPos);
    }
    if (journeyOne < 1) {
        journeyOne += step;
        // Until the first handover the current strip runs from firstPos; each later one set out
        // from spawnPos as the following strip and must keep that start.
        Track::Place(*current, journeyOne, first ? firstPos : spawnPos, endPos);
        return;
    }
    first = false;
    // The following strip becomes current with the progress it has made; starting from 0 would
    // throw it back to spawnPos.
    journeyOne = journeyTwo;
    journeyTwo = 0;
    // Slot 2 keeps the finished strip reachable until the delayed DestroyGrass.
    spawnedGrass[2] = current;
    spawnedGrass[1] = following;
    spawnedGrass[0] = MakeStrip(spawnPos);
    if (spawnedGrass[0]) spawnedGrass[0]->SetActive(false);
    Invoke("DestroyGrass", kCleanUpDelay);
}

void SpawnGrass::DestroyGrass() {
    if (spawnedGrass[0]) spawnedGrass[0]->SetActive(false);
    if (spawnedGrass[2]) qb::Destroy(spawnedGrass[2]);
    spawnedGrass[2] = nullptr;
}

QB_REGISTER(SpawnGrass);

}  // namespace quobble
