#include "core/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "anim/Animator.h"
#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/Game.h"
#include "core/Initialization.h"
#include "core/Pause.h"
#include "core/Score.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "record/RunLog.h"
#include "render/ParticleEffect.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "ui/GameSounds.h"
#include "ui/SettingsMenu.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "world/Newspaper.h"
#include "world/RoadObject.h"
#include "world/SpawnTraffic.h"

namespace quobble {

namespace {

constexpr float kLaneOffset = 35;
constexpr float kPaperInterval = 1.5f;
constexpr int kSurferId = 7;
constexpr int kPigId = 8;
constexpr float kPremiumJumpTime = 0.7f;
// How long the vehicle takes from its place in the garage to where runs drive it (within the transition to the game).
constexpr float kToRunSeconds = 0.4f;
// Boost timings: ten steps up, a hold, ten steps down, and a tail before the flag clears.
constexpr int kBoostSteps = 10;
constexpr double kBoostRiseStep = 0.01;
constexpr double kBoostHold = 3;
constexpr double kBoostFallStep = 0.05;
constexpr double kBoostTail = 0.5;
constexpr double kTimeEpsilon = 1e-6;

void PlaySound(std::string Sounds::*clip) {
    if (Initialization::data) GameSounds::Play(Initialization::data.get()->sounds.*clip);
}

// Waits for a point of a schedule that started at `start`; a frame longer than one step then finds several steps
// due at once, which keeps the total timing independent of the frame rate.
qb::detail::WaitAwaiter WaitUntilTime(double at) {
    return qb::WaitSeconds(at - qb::Time::time);
}
bool Due(double at) {
    return qb::Time::time + kTimeEpsilon >= at;
}

}  // namespace

void PlayerController::Describe(qb::Schema<PlayerController>& s) {
    s.Field("speed", &PlayerController::speed)
        .Field("cost", &PlayerController::cost)
        .Field("crashed", &PlayerController::crashed)
        .Field("switchSpeed", &PlayerController::switchSpeed)
        .Field("premium", &PlayerController::premium)
        .Field("idNum", &PlayerController::idNum)
        .Field("playPos", &PlayerController::playPos)
        .Field("theWind", &PlayerController::theWind)
        .Message("Up", &PlayerController::Up)
        .Message("Down", &PlayerController::Down)
        .Message("Jump", &PlayerController::Jump)
        .Message("StartJump", &PlayerController::StartJump)
        .Message("EndJump", &PlayerController::EndJump)
        .Message("ResetSpeed", &PlayerController::ResetSpeed)
        .Message("ThrowPaper", &PlayerController::ThrowPaper)
        .Message("DriveOut", &PlayerController::DriveOut)
        .Message("Finished", &PlayerController::Finished)
        .Message("DestroyVehicle", &PlayerController::DestroyVehicle)
        .Message("ResetPosition", &PlayerController::ResetPosition)
        .Message("EnableControls", &PlayerController::EnableControls)
        .Message("StopSpeed", &PlayerController::StopSpeed)
        .Message("Crash", &PlayerController::Crash);
}

void PlayerController::Awake() {
    // Only the vehicle under "Traffic" is driven; copies shown elsewhere (shop cards, the presenter) stay still, and
    // meet nothing on the road: a copy on the canvas has canvas units for its world place.
    qb::SceneObject* parent = object()->parent();
    if (!parent || parent->name != "Traffic") {
        SetEnabled(false);
        if (auto* clips = object()->Get<qb::Clips>()) clips->SetEnabled(false);
        if (auto* collider = object()->Get<qb::Collider>()) collider->SetEnabled(false);
        return;
    }
    // The road is turned and scaled to run on a slant; the vehicle art is already drawn in that view, so the
    // vehicle undoes the road's turn and scale and is drawn upright at its own size, in world units.
    const qb::Vec2 roadScale = parent->WorldScale();
    object()->localRotation = -parent->WorldRotation();
    if (roadScale.x != 0 && roadScale.y != 0) object()->localScale = {1 / roadScale.x, 1 / roadScale.y, 1};
}

void PlayerController::Start() {
    playerController = this;
    qb::SceneObject* self = object();
    anim = self->Get<qb::Clips>();
    qb::SceneObject* shadow = self->Find("Square-Shadow");
    shadowAnim = shadow ? shadow->Get<qb::Clips>() : nullptr;
    qb::SceneObject* winds = self->Find("Winds");
    windAnim = winds ? winds->Get<qb::Clips>() : nullptr;
    body_ = self->Find("Vehicle/Body");
    bodyAnim = body_ ? body_->Get<qb::Animator>() : nullptr;
    qb::SceneObject* fumes = self->Find("Vehicle/Fumes");
    fumeParticles = fumes ? fumes->Get<qb::ParticleEffect>() : nullptr;

    finishedDriveIn = false;
    boost = false;
    Pause::pauseGame = false;
    stopPlayer = false;
    isJumping = false;
    enableControls = false;
    input.ResetButtons();
    roadLane = 1;
    journey = 1;
    KeepDrawOrder();
    staticSpeed = speed;
    endPos = self->localPosition.xy();

    input.FindButtons();

    newspaper = qb::Resources::LoadTemplate("Game/Prefab/Papers/Paper");
    InvokeRepeating("ThrowPaper", kPaperInterval, kPaperInterval);
}

void PlayerController::Update() {
    input.FollowSetting();
    input.NoteNewTouch();

    if (toRun_ < 1) {
        toRun_ = std::min(1.0f, toRun_ + qb::Time::deltaTime / kToRunSeconds);
        const float eased = toRun_ * toRun_ * (3 - 2 * toRun_);
        object()->localPosition = qb::Lerp(toRunFrom_, toRunTo_, eased);
    }

    if (!stopPlayer && enableControls) {
        if (journey < 1) {
            // The lane change owns this frame: no input is read until the vehicle has arrived.
            journey += qb::Time::deltaTime * staticSwitchSpeed;
            object()->localPosition = qb::Vec3(qb::Lerp(startPos, endPos, journey));
        } else if (!Pause::pauseGame && !input.jumpBool) {
            input.ReadGestures();
        }
        input.ShowButtons(isJumping);
        if (journey >= 1) KeepDrawOrder();
    }

    if (!isJumping && bodyAnim) PlayBodyRun();

    input.FollowSetting();
}

void PlayerController::OnDestroy() {
    input.Detach();
}

// The vehicle drives under "Traffic", a sibling of the lane objects ("Road Lane 0" .. "Road Lane 2", the road's first
// children): placing that object right after the vehicle's lane draws the vehicle over the traffic of its own lane
// and the lanes above, and under the traffic of the lanes below.
void PlayerController::KeepDrawOrder() {
    if (qb::SceneObject* traffic = object()->parent()) traffic->SetSiblingIndex(roadLane + 1);
}

bool PlayerController::CanSteer() const {
    return enableControls && !stopPlayer;
}

void PlayerController::PlayBodyRun() {
    if (!body_) return;
    const char* state = nullptr;
    const char* line = nullptr;
    if (body_->tag == "Ricksha") {
        state = "RickshaRun";
        line = "Has rickha run, begin running";
    } else if (body_->tag == "Elephant") {
        state = "ElephantRun";
        line = "Has elephant run, begin running";
    } else {
        return;
    }
    bodyAnim->speed = staticSpeed / 1.5f;
    // Asking for the state it already plays would rewind the run cycle every frame; a stopped (crashed) body
    // stays stopped.
    if (bodyAnim->currentState() == state) return;
    qb::Log::Info(line);
    bodyAnim->Play(state);
}

void PlayerController::Up() {
    if (roadLane <= 0 || (Pause::instance && Pause::instance->pauseActive)) return;
    startPos = object()->localPosition.xy();
    endPos = startPos + qb::Vec2(0, kLaneOffset);
    journey = 0;
    PlaySound(&Sounds::carSwitchLane);
    roadLane -= 1;
    qb::RunLog::Note("up");
    qb::Log::Info(qb::Concat("Road Lane is currently: ", roadLane.get()));
}

void PlayerController::Down() {
    if (roadLane > 1 || (Pause::instance && Pause::instance->pauseActive)) return;
    startPos = object()->localPosition.xy();
    endPos = startPos - qb::Vec2(0, kLaneOffset);
    journey = 0;
    PlaySound(&Sounds::carSwitchLane);
    roadLane += 1;
    qb::RunLog::Note("down");
    qb::Log::Info(qb::Concat("Road Lane is currently: ", roadLane.get()));
}

void PlayerController::Jump() {
    qb::RunLog::Note("jump");
    if (idNum == kPigId || idNum == kSurferId) {
        if (bodyAnim) bodyAnim->Play(idNum == kPigId ? "PigJump" : "SurfJump");
        Invoke("StartJump", 0.0001f);
    } else if (anim) {
        anim->Play("Jump");
    }
    if (shadowAnim) shadowAnim->Play("ShadowJump");
    PlaySound(&Sounds::carJump);
}

void PlayerController::StartJump() {
    isJumping = true;
    if (idNum == kSurferId || idNum == kPigId) Invoke("EndJump", kPremiumJumpTime);
    if (playerController && playerController->bodyAnim && playerController->premium)
        playerController->bodyAnim->SetBool("isJumping", true);
}

void PlayerController::EndJump() {
    isJumping = false;
    if (playerController && playerController->bodyAnim && playerController->premium)
        playerController->bodyAnim->SetBool("isJumping", false);
}

void PlayerController::ResetSpeed() {
    // A paused run stays paused until it is resumed, and a wreck stays where it crashed.
    if (Pause::pauseGame || hasCrashed) return;
    staticSpeed = speed + SpawnTraffic::increaseSpeed;
    staticSwitchSpeed = switchSpeed;
    stopPlayer = false;
    if (anim) anim->SetEnabled(true);
}

// The garage may show the vehicle elsewhere on the road than where runs drive it: it drives over from there.
void PlayerController::ResetPosition() {
    PlayerController* p = playerController;
    if (!p) return;
    qb::SceneObject* o = p->object();
    const qb::Vec3 garage = o->localPosition;
    o->SetWorldPosition({0, 0, 0});
    p->toRunFrom_ = garage;
    p->toRunTo_ = o->localPosition;
    p->toRun_ = 0;
    o->localPosition = garage;
}

void PlayerController::EnableControls() {
    if (!playerController) return;
    playerController->FinishToRun();
    playerController->enableControls = true;
    playerController->ResetSpeed();
}

void PlayerController::FinishToRun() {
    if (toRun_ >= 1) return;
    toRun_ = 1;
    object()->localPosition = toRunTo_;
}

void PlayerController::StopSpeed() {
    if (PlayerController* p = playerController) {
        p->EndBoost();
        if (p->anim) p->anim->SetEnabled(false);
    }
    boost = false;
    staticSpeed = 0;
    staticSwitchSpeed = 0;
    stopPlayer = true;
}

void PlayerController::EndBoost() {
    object()->StopAllRoutines();
    // The boost's own end never comes now, so its effects are switched off here.
    if (fumeParticles) fumeParticles->Stop();
    if (theWind) theWind->SetActive(false);
    boost = false;
}

void PlayerController::BoostSpeed(float amount) {
    if (PlayerController* p = playerController) p->object()->StartRoutine(p->Boost(amount), "Boost");
}

qb::Routine PlayerController::Boost(float amount) {
    boost = true;
    if (fumeParticles) fumeParticles->Play();
    object()->StartRoutine(BlowWind(), "BlowWind");

    const float step = amount * 0.25f;
    const double start = qb::Time::time;
    for (int k = 1; k <= kBoostSteps;) {
        co_await WaitUntilTime(start + kBoostRiseStep * k);
        for (; k <= kBoostSteps && Due(start + kBoostRiseStep * k); ++k)
            staticSpeed += step;
    }

    const double held = start + kBoostRiseStep * kBoostSteps + kBoostHold;
    co_await WaitUntilTime(held);
    if (fumeParticles) fumeParticles->Stop();

    for (int k = 1; k <= kBoostSteps;) {
        co_await WaitUntilTime(held + kBoostFallStep * k);
        for (; k <= kBoostSteps && Due(held + kBoostFallStep * k); ++k)
            staticSpeed -= step;
    }

    co_await WaitUntilTime(held + kBoostFallStep * kBoostSteps + kBoostTail);
    boost = false;
}

qb::Routine PlayerController::BlowWind() {
    if (theWind) theWind->SetActive(true);
    while (true) {
        if (!fumeParticles || !fumeParticles->IsPlaying()) {
            if (windAnim) windAnim->Stop("Winds");
            if (theWind) theWind->SetActive(false);
            co_return;
        }
        if (windAnim) windAnim->Play("Winds");
        co_await qb::WaitSeconds((windAnim ? windAnim->GetClipLength("Winds") : 0) - 0.2);
    }
}

void PlayerController::ThrowPaper() {
    if (!newspaper || !enableControls || stopPlayer) return;
    qb::SceneObject* hand = playPos ? playPos : object();
    const qb::Vec3 from = hand->WorldPosition();

    // Houses are judged where they will be when the paper gets there, so that it lands on one still on the screen.
    // The first is taken whatever its place; a later one above the hand wins when it will be ahead of the hand and
    // nearer than the house taken so far (or that house will not be ahead), or, while none will be ahead, when it
    // will be less far behind: a paper flies to the nearest house ahead, never back past one.
    auto there = [](const qb::SceneObject& home) {
        qb::Vec2 p = home.WorldPosition().xy();
        if (const auto* road = home.Get<RoadObject>()) p = p + road->WorldVelocity() * Newspaper::kFlightSeconds;
        return p;
    };
    qb::SceneObject* target = nullptr;
    qb::Vec2 targetThere;
    bool targetAbove = false;
    for (qb::SceneObject* home : qb::FindObjectsWithTag("Home")) {
        const qb::Vec2 h = there(*home);
        const bool above = h.y > from.y;
        if (target) {
            const bool ahead = h.x > 0, targetAhead = targetThere.x > 0;
            const bool nearer = h.x - from.x < targetThere.x - from.x;
            const bool better = ahead ? !targetAbove || !targetAhead || nearer : targetAbove && !targetAhead && !nearer;
            if (!above || !better) continue;
        }
        target = home;
        targetThere = h;
        targetAbove = above;
    }
    qb::SceneObject* paper = qb::Instantiate(newspaper, hand);
    if (auto* flight = paper ? paper->Get<Newspaper>() : nullptr)
        flight->SetTarget(target);
    else
        qb::Log::Warning("The paper template has no Newspaper component");
    Score::Increase();
}

void PlayerController::Crash() {
    PlayerController* p = playerController;
    // Two contacts may report the same crash (in one step, or on the wreck afterwards): it is handled once.
    if (p && p->hasCrashed) return;
    staticSpeed = 0;
    staticSwitchSpeed = 0;
    stopPlayer = true;

    if (p) {
        p->hasCrashed = true;
        // A boost ends with the run, as with a stop: its routines would drive the road on, or backwards.
        p->EndBoost();
        // A jump cut short lands: the clip's end event never comes now.
        p->CancelInvoke("StartJump");
        p->CancelInvoke("EndJump");
        p->EndJump();
        if (p->bodyAnim) p->bodyAnim->SetBool("Dead", true);
        if (p->body_) {
            if (auto* image = p->body_->Get<qb::Image>()) image->SetSprite(p->crashed);
        }
        if (qb::SceneObject* smokes = p->object()->Find("Vehicle/Smokes")) smokes->SetActive(true);
        if (p->bodyAnim) {
            p->bodyAnim->StopPlayback();
        } else if (p->body_) {
            if (auto* idle = p->body_->Get<qb::Clips>()) idle->Stop("Idle");
        }
        if (SettingsMenu::isVibration) qb::Input::Vibrate();
        // Back on the ground: the first pose of the jump clips.
        const std::pair<qb::Clips*, const char*> grounded[] = {{p->anim, "Jump"}, {p->shadowAnim, "ShadowJump"}};
        for (auto [clips, name] : grounded) {
            if (!clips) continue;
            clips->Stop();
            clips->Play(name);
            clips->Sample();
            clips->Stop();
        }
    }
    Game::Dead();
}

void PlayerController::DriveOut() {
    if (anim) anim->Play("DriveOut");
}

void PlayerController::Finished() {
    finishedDriveIn = true;
}

void PlayerController::DestroyVehicle() {
    qb::Destroy(object());
}

QB_REGISTER(PlayerController);

}  // namespace quobble
