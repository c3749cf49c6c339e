#include "Game.h"

#include <string>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "core/Pause.h"
#include "economy/ChallengesCompleted.h"
#include "economy/Tools.h"
#include "record/RunLog.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "time/Time.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "ui/StartMenu.h"
#include "widgets/TextLabel.h"
#include "world/SpawnTraffic.h"

namespace quobble {

namespace {
constexpr int kCountdownSeconds = 10;
// At 0.1 per second journey goes from 0 to 1 in 10 seconds, so this and kCountdownSeconds must
// change together.
constexpr float kHeartRate = 0.1f;  // the heart drains in step with the countdown
}  // namespace

void Game::Describe(qb::Schema<Game>& s) {
    s.Field("continueMenu", &Game::continueMenu)
        .Field("countUI", &Game::countUI)
        .Field("heart", &Game::heart)
        .Message("StartGame", &Game::StartGame)
        .Message("Dead", &Game::Dead)
        .Message("Continue", &Game::Continue)
        .Message("End", &Game::End)
        .Message("ContinueGame", &Game::ContinueGame)
        .Message("Restart", &Game::Restart);
}

void Game::Awake() {
    // A second live Game removes itself and the first stays; one already destroyed gives way to
    // the new object.
    if (instance && instance != this && !instance->object()->IsDestroyed()) {
        qb::Destroy(object());
        return;
    }
    instance = this;
}

void Game::Update() {
    if (stopAnimation || journey >= 1) return;
    journey += qb::Time::deltaTime * kHeartRate;
    if (heart) {
        // Only the height shrinks: halfway through, the scale is 1 by 0.5.
        const qb::Vec2 s = qb::Lerp(startScale, endScale, journey);
        heart->localScale = {s.x, s.y, 0};
    }
}

void Game::StartGame() {
    stopAnimation = false;
    // A journey of 1 keeps the heart still until Continue sets it to 0.
    journey = 1;
    startScale = {1, 1};
    endScale = {1, 0};
    SpawnTraffic::fullSpawning = true;
}

void Game::Dead() {
    // One death per run: a second report (two contacts, or one on the wreck) must not open a second countdown or
    // end the run beside a continue offer.
    if (instance) {
        if (instance->deathHandled) return;
        instance->deathHandled = true;
    }
    if (Tools::challengeMode && Tools::completed) {
        ChallengesCompleted::ShowChallengePanel(Tools::challengeNumber);
        return;
    }
    // A finished video sets this to false, so the next death skips the offer and ends the run,
    // which makes it true again.
    if (firstDeath) {
        Continue();
        return;
    }
    End();
    firstDeath = true;
}

void Game::Continue() {
    const int chance = Initialization::data ? Initialization::data->bonus.continueChance : 0;
    const int draw = qb::Random::Range(0, chance);
    // A chance of 0 turns the offer off; otherwise only a draw of 0 opens it.
    if (chance == 0 || draw != 0) {
        End();
        return;
    }
    if (!instance) {
        qb::Log::Warning("No Game object in the scene to run the continue offer; ending the run");
        End();
        return;
    }
    instance->object()->StartRoutine(Countdown(kCountdownSeconds), "Countdown");
    instance->journey = 0;
    if (instance->continueMenu) instance->continueMenu->OpenMenu();
}

void Game::End() {
    if (instance) {
        if (instance->ended) return;
        instance->ended = true;
        // The offer, if it shows, has had its answer: it stays on the screen until the end screen comes.
        instance->HoldOffer(true);
    }
    if (Pause::instance) Pause::instance->EndWithRun();
    ScreenChanger::ToEndAnim();
}

qb::Routine Game::Countdown(int i) {
    if (instance) instance->secondsLeft_ = i;
    if (instance && instance->countUI) instance->countUI->text = std::to_string(i);
    co_await qb::WaitSeconds(1);
    if (i == 1)
        End();
    else if (instance)
        instance->object()->StartRoutine(Countdown(i - 1), "Countdown");
}

void Game::ContinueGame() {
    // Once the run has ended (the countdown ran out, or the offer was declined) the offer takes no more taps: a
    // video now would pay into a run that is already over.
    if (ended) return;
    qb::RunLog::Note("continue");
    stopAnimation = true;
    object()->StopAllRoutines();
    // The offer takes no taps while the video plays and after it has paid (a second one would throw the finished
    // video away, or play another over the resumed run).
    videoTicket_ = AdMob::RequestRewardedVideo(continueMenu);
    if (AdMob::RewardedVideoOutcome(videoTicket_) == AdMob::VideoOutcome::NoReward)
        ResumeOffer();
    else
        object()->StartRoutine(CheckAdState(), "CheckAdState");
}

qb::Routine Game::CheckAdState() {
    co_await qb::WaitSeconds(1);
    switch (AdMob::RewardedVideoOutcome(videoTicket_)) {
        case AdMob::VideoOutcome::Playing:
            object()->StartRoutine(CheckAdState(), "CheckAdState");
            co_return;
        case AdMob::VideoOutcome::NoReward:
            qb::RunLog::Note("continue: no reward");
            ResumeOffer();
            co_return;
        case AdMob::VideoOutcome::Rewarded:
            break;
    }
    qb::RunLog::Note("continue: rewarded");
    firstDeath = false;
    continueGame = true;
    // The run goes on in the scene the reload makes, and so does its record.
    qb::RunLog::ContinueThroughLoad();
    Restart();
    BuiltinAds::adIsFinished = false;
    AdMob::adIsFinished = false;
}

void Game::ResumeOffer() {
    if (ended || secondsLeft_ <= 0) return;
    HoldOffer(false);
    stopAnimation = false;
    object()->StartRoutine(Countdown(secondsLeft_), "Countdown");
}

void Game::HoldOffer(bool held) {
    if (continueMenu) continueMenu->SetControlsLive(!held);
}

void Game::Restart() {
    ScreenChanger::ToRestartAnim();
    StartMenu::restarted = true;
    StartGame();
}

QB_REGISTER(Game);

}  // namespace quobble
