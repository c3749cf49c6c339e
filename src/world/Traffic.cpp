#include "world/Traffic.h"

#include "Clips.h"
#include "Collider.h"
#include "Image.h"
#include "Random.h"
#include "SceneObject.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "economy/Wallet.h"
#include "ui/Flash.h"
#include "world/Lane.h"
#include "world/Progress.h"
#include "world/SpawnTraffic.h"
#include "world/Track.h"
#include "world/WorldSound.h"

namespace {
constexpr float kProgressPerSpeed = 0.033f;
constexpr float kPushProgress = 5;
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

void Traffic::Start() {
    qb::Vec3 p = object()->localPosition;
    defStartPos = {p.x, p.y};
    defEndPos = {p.x * -1.45f, p.y - 123};
    if (!push) {  // a push in the contacts before the first frame keeps its short track
        startPos = defStartPos;
        endPos = defEndPos;
    }
    trackSet_ = true;
}

// A vehicle switched on again starts from where its track says, not from where it was switched off.
void Traffic::OnEnable() {
    if (trackSet_) Track::Place(*object(), journey, startPos, endPos);
}

void Traffic::FixedUpdate() {
    if (Pause::pauseGame) return;
    float progress = push ? kPushProgress : (PlayerController::staticSpeed - speed) * kProgressPerSpeed;
    if (!Track::Step(*object(), journey, startPos, endPos, progress)) EndTrack();
}

void Traffic::EndTrack() {
    object()->SetActive(false);
    journey = 0;
    if (push) {
        push = false;
        startPos = defStartPos;
        endPos = defEndPos;
        if (body) {
            if (auto* clips = body->Get<qb::Clips>()) clips->Play(kIdle);
            if (auto* image = body->Get<qb::Image>()) image->SetSprite(normal);
        }
        if (smokes) smokes->SetActive(false);
    }
    SpawnTraffic::Passed();
}

void Traffic::Push() {
    qb::Vec3 p = object()->localPosition;
    startPos = {p.x, p.y};
    endPos = {p.x - 105, p.y + 80};
    journey = 0;
    push = true;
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
