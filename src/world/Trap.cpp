#include "world/Trap.h"

#include "Collider.h"
#include "SceneObject.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "ui/Flash.h"
#include "world/Lane.h"
#include "world/Progress.h"
#include "world/Track.h"
#include "world/WorldSound.h"

namespace {
constexpr float kProgressPerSpeed = 0.066f;
constexpr float kPushProgress = 5;
}  // namespace

void Trap::Describe(qb::Schema<Trap>&) {}

// Before any contact: one may come before the first frame.
void Trap::Awake() {
    playerEnter = false;
}

void Trap::Start() {
    qb::Vec3 p = object()->localPosition;
    defStartPos = {p.x, p.y};
    defEndPos = {p.x * -1.01f, p.y - 100.45f};
    if (!push) {  // a push in the contacts before the first frame keeps its short track
        startPos = defStartPos;
        endPos = defEndPos;
    }
    trackSet_ = true;
}

void Trap::OnEnable() {
    if (trackSet_) Track::Place(*object(), journey, startPos, endPos);
}

void Trap::FixedUpdate() {
    float progress = push ? kPushProgress : PlayerController::staticSpeed * kProgressPerSpeed;
    if (Track::Step(*object(), journey, startPos, endPos, progress)) return;
    object()->SetActive(false);
    journey = 0;
    if (push) {
        push = false;
        startPos = defStartPos;
        endPos = defEndPos;
    }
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

// Runs on every step of a contact, the first included, so a jump that lands on the trap still crashes.
void Trap::Touch(const qb::SceneObject& other) {
    if (other.tag != "Player" || PlayerController::isJumping || playerEnter || !Lane::HoldsPlayer(*object())) return;
    if (PlayerController::boost) {
        // No guard here: every further step of the same contact knocks the trap on again, with its reward.
        qb::Vec3 p = object()->localPosition;
        startPos = {p.x, p.y};
        endPos = {p.x - 105, p.y + 80};
        journey = 0;
        push = true;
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
