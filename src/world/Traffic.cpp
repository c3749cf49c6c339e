#include "world/Traffic.h"

#include "anim/Clips.h"
#include "base/Random.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "ui/Flash.h"
#include "widgets/Image.h"
#include "world/Lane.h"
#include "world/Progress.h"
#include "world/SpawnTraffic.h"
#include "world/WorldSound.h"

namespace quobble {

namespace {
constexpr float kProgressPerSpeed = 0.033f;
const std::string kIdle = "Idle";
}  // namespace

void Traffic::Describe(qb::Schema<Traffic>& s) {
    s.Field("speed", &Traffic::speed).Field("crashed", &Traffic::crashed);
}

// The children are known from the moment the vehicle is switched on, since a contact may come before its first
// frame.
void Traffic::Awake() {
    body = object()->Find("Vehicle/Body");
    smokes = object()->Find("Vehicle/Smokes");
    if (auto* image = body ? body->Get<qb::Image>() : nullptr) normal = image->sprite();
}

// Traffic drives towards the player at the run speed less its own, and holds still while the game is paused.
float Traffic::RunProgress() const {
    return Pause::pauseGame ? 0 : (PlayerController::staticSpeed - speed) * kProgressPerSpeed;
}

void Traffic::FixedUpdate() {
    if (Pause::pauseGame) return;
    if (!Drive()) SpawnTraffic::Passed();
}

// A knocked-away vehicle comes back looking as before.
void Traffic::PushEnded() {
    if (body) {
        if (auto* clips = body->Get<qb::Clips>()) clips->Play(kIdle);
        if (auto* image = body->Get<qb::Image>()) image->SetSprite(normal);
    }
    if (smokes) smokes->SetActive(false);
}

void Traffic::OnTriggerEnter(qb::Collider& other) {
    const qb::SceneObject& o = *other.object();
    if (o.tag == "Player" && Lane::HoldsPlayer(*object())) {
        if (PlayerController::boost) {
            Push();
            Progress::Challenges(Progress::kPushChallenges);
            Progress::Achievements(Progress::kPushAchievements);
            Wallet::AddCoins(1, false);
            WorldSound::Play(&Sounds::pickup);
            Progress::Challenges(Progress::kMoneyChallenges);
        } else {
            Flash::Show();
            speed = 0;  // a vehicle that caused a crash stays stopped for the rest of the scene
            PlayerController::Crash();
        }
        if (body) {
            if (auto* clips = body->Get<qb::Clips>()) clips->Stop(kIdle);
            if (auto* image = body->Get<qb::Image>(); image && !crashed.empty()) image->SetSprite(crashed);
        }
        if (smokes) smokes->SetActive(true);
        WorldSound::Play(&Sounds::carCrash);
    }
    if (o.tag == "RoadEnd" && qb::Random::Range(0, 20) == 0) WorldSound::Play(&Sounds::carHonk);
}

QB_REGISTER(Traffic);

}  // namespace quobble
