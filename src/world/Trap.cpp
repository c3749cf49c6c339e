#include "world/Trap.h"

#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "ui/Flash.h"
#include "world/Lane.h"
#include "world/Progress.h"
#include "world/WorldSound.h"

namespace quobble {

namespace {
constexpr float kProgressPerSpeed = 0.066f;
}  // namespace

// Before any contact: one may come before the first frame.
void Trap::Awake() {
    playerEnter = false;
}

float Trap::RunProgress() const {
    return PlayerController::staticSpeed * kProgressPerSpeed;
}

void Trap::FixedUpdate() {
    Drive();
}

void Trap::OnTriggerEnter(qb::Collider& other) {
    const qb::SceneObject& o = *other.object();
    if (o.tag == "Player" && PlayerController::isJumping) {
        Progress::Achievements(Progress::kJumpAchievements);
        Progress::Challenges(Progress::kJumpChallenges);
    }
    Touch(o);
}

void Trap::OnTriggerStay(qb::Collider& other) {
    Touch(*other.object());
}

// Runs on every step of a contact, the first included, so a jump that lands on the trap still crashes. A trap that
// is already flying off takes no further contact: one push, one reward.
void Trap::Touch(const qb::SceneObject& other) {
    if (other.tag != "Player" || PlayerController::isJumping || playerEnter || push || !Lane::HoldsPlayer(*object()))
        return;
    if (PlayerController::boost) {
        Push();
        Progress::Challenges(Progress::kTrapPushChallenges);
        Wallet::AddCoins(1, false);
        WorldSound::Play(&Sounds::pickup);
        Progress::Challenges(Progress::kMoneyChallenges);
    } else {
        Flash::Show();
        WorldSound::Play(&Sounds::carCrash);
        PlayerController::Crash();
        playerEnter = true;
    }
    WorldSound::Play(&Sounds::carCrash);
}

QB_REGISTER(Trap);

}  // namespace quobble
