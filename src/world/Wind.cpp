/*
 * Starts a fresh track each time the object is switched on, and switches the object off once the
 * track has ended.
 */
#include "world/Wind.h"

#include "base/Random.h"
#include "core/PlayerController.h"
#include "scene/SceneObject.h"
#include "world/Track.h"

namespace quobble {

namespace {
constexpr float kProgressPerSpeed = 0.2f;
constexpr float kHeightRange = 100;
}  // namespace

void Wind::OnEnable() {
    journey = 0;
    startPos = {object()->localPosition.x, qb::Random::Range(-kHeightRange, kHeightRange)};
    // The end mirrors the start across x = 0 and lies 82 lower: (600, 50) leads to (-600, -32).
    endPos = {-startPos.x, startPos.y - 82};
    Track::Place(*object(), journey, startPos, endPos);
}

void Wind::FixedUpdate() {
    if (Track::Step(*object(), journey, startPos, endPos, PlayerController::staticSpeed * kProgressPerSpeed)) return;
    // Back to the start before switching off: OnEnable takes its x from localPosition, so from the
    // far end the next gust would run the other way.
    Track::Place(*object(), 0, startPos, endPos);
    object()->SetActive(false);
    journey = 0;
}

QB_REGISTER(Wind);

}  // namespace quobble
