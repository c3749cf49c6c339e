/*
 * Makes a pool of wind objects under its own object, then runs an endless routine that waits two
 * seconds and tries to switch on up to two of them.
 */
#include "world/SpawnWind.h"

#include "base/Random.h"
#include "scene/SceneObject.h"
#include "world/Pool.h"

namespace quobble {

void SpawnWind::Start() {
    winds = Pool::LoadSwitchedOff("Game/Prefab/Winds");
    windInstances = Pool::Fill(winds, object());
    object()->StartRoutine(StartSpawning());
}

qb::Routine SpawnWind::StartSpawning() {
    for (;;) {
        co_await qb::WaitSeconds(2);
        // The upper bound is excluded, so a round makes 0, 1 or 2 tries.
        int gusts = qb::Random::Range(0, 3);
        for (int i = 0; i < gusts; ++i) {
            int index = qb::Random::Range(0, static_cast<int>(windInstances.size()));
            if (index >= static_cast<int>(windInstances.size())) break;  // no gusts at all
            qb::SceneObject* gust = windInstances[index];
            // A gust that is still on uses up its try without a wait or a second draw, so a round
            // may start fewer than gusts.
            if (gust->ActiveInHierarchy()) continue;
            co_await qb::WaitSeconds(qb::Random::Range(0.0f, 1.5f));
            gust->SetActive(true);
        }
    }
}

QB_REGISTER(SpawnWind);

}  // namespace quobble
