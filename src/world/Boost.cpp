/*
 * Passes 10 to the player's speed boost, plays the sound, marks the pad as taken and reports to
 * achievements and challenges.
 */
#include "world/Boost.h"

#include "core/PlayerController.h"
#include "world/Progress.h"
#include "world/WorldSound.h"

namespace quobble {

namespace {
constexpr float kBoostAmount = 10;
}

void Boost::Take() {
    PlayerController::BoostSpeed(kBoostAmount);
    WorldSound::Play(&Sounds::carBoost);
    playerEnter = true;
    journey = kTakenJourney;
    Progress::Achievements(Progress::kBoostAchievements);
    Progress::Challenges(Progress::kBoostChallenges);
}

QB_REGISTER(Boost);

}  // namespace quobble
