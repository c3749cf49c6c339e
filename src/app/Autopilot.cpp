#include "app/Autopilot.h"

#include "core/Game.h"
#include "core/PlayerController.h"
#include "engine/Engine.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "ui/MainMenu.h"
#include "ui/ScreenChanger.h"
#include "ui/Vehicles.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/View.h"
#include "world/SpawnTraffic.h"

namespace quobble {

Autopilot::Autopilot(Settings settings)
    : settings_(settings),
      random_(static_cast<std::uint32_t>(settings.seed)),
      road_(settings.reaction, settings.gesture) {}

void Autopilot::Feed(const qb::Engine& engine) {
    // A key is down for one frame, a tap goes down one frame and up the next.
    if (keyDown_) {
        qb::Input::ReleaseKey(key_);
        keyDown_ = false;
    }
    if (touchDown_) {
        qb::Input::SetTouch(qb::TouchPhase::Ended, touchAt_);
        touchDown_ = false;
        return;
    }
    qb::Scene* scene = engine.scene();
    if (!scene) return;
    PlayerController* vehicle = PlayerController::playerController.get();
    Count();
    if (settings_.steer && vehicle && ScreenChanger::instance && std::string(ScreenChanger::ActiveScreen()) == "game")
        Drive(*vehicle, engine.sceneCount());
    if (keyDown_ || touchDown_ || !settings_.menus) return;

    const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
    const MenuPilot::Choice choice = menus_.Choose(*scene, engine.sceneCount(), qb::Time::unscaledTime, w, h, random_);
    if (!choice.control) return;
    switch (choice.kind) {
        case MenuPilot::Kind::Interstitial:
            ++tally_.interstitials;
            break;
        case MenuPilot::Kind::DailyGift:
            ++tally_.dailyGifts;
            break;
        case MenuPilot::Kind::TimedGift:
            ++tally_.timedGifts;
            break;
        case MenuPilot::Kind::EarlyGift:
            ++tally_.earlyGifts;
            break;
        case MenuPilot::Kind::Bonus:
            ++tally_.bonuses;
            break;
        case MenuPilot::Kind::Buy:
            if (MainMenu::instance) pendingPurchase_ = MainMenu::instance->selectedVehicle;
            break;
        default:
            break;
    }
    qb::Canvas::LayOut(*scene, w, h);
    Tap(qb::View::ScreenPointOf(*choice.control, w, h));
}

void Autopilot::Drive(PlayerController& vehicle, long sceneCount) {
    const double now = qb::Time::time;
    // Every run, continued or not, drives in a scene of its own.
    if (sceneCount != runScene_) {
        runScene_ = sceneCount;
        // -1 marks a drive that has not begun; its time starts when the vehicle can first be
        // steered, not when the scene loads.
        driveStarted_ = -1;
    }
    if (driveStarted_ < 0 && vehicle.CanSteer()) {
        driveStarted_ = now;
        // Zero means never give up. With a range of 20 to 40 and a draw of 31.5, a drive begun at
        // 12 s is given up after 43.5 s.
        giveUpAfter_ = settings_.giveUpTo > 0
                           ? std::uniform_real_distribution<double>(settings_.giveUpFrom, settings_.giveUpTo)(random_)
                           : 0;
    }
    // Past its time it seeks the traffic instead, so the run ends soon.
    const bool givenUp = giveUpAfter_ > 0 && driveStarted_ >= 0 && now - driveStarted_ > giveUpAfter_;
    const RoadPilot::Move move = road_.Decide(vehicle, now, givenUp);
    if (move == RoadPilot::Move::None) return;
    // Recorded with its time before the press is sent, for the decisions that follow.
    road_.Made(move, now);
    if (move == RoadPilot::Move::Jump)
        ++tally_.jumps;
    else
        ++tally_.laneChanges;
    const PlayerInput& input = vehicle.input;
    if (input.jumpBool) {
        // The on-screen buttons replace the swipes: left goes up a lane, right down.
        const qb::Button* button = move == RoadPilot::Move::Up     ? input.leftButton
                                   : move == RoadPilot::Move::Down ? input.rightButton
                                                                   : input.jumpButton;
        if (!button || !vehicle.object()->scene()) return;
        const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
        qb::Canvas::LayOut(*vehicle.object()->scene(), w, h);
        Tap(qb::View::ScreenPointOf(*button->object(), w, h));
        return;
    }
    key_ = move == RoadPilot::Move::Up ? qb::Key::Up : move == RoadPilot::Move::Down ? qb::Key::Down : qb::Key::Space;
    qb::Input::PressKey(key_);
    // The next Feed releases it, so the key is held for one frame.
    keyDown_ = true;
}

void Autopilot::Tap(qb::Vec2 screenPoint) {
    qb::Input::SetTouch(qb::TouchPhase::Began, screenPoint);
    // The release reuses this point, so press and release fall on the same spot even if the
    // control moves in between.
    touchAt_ = screenPoint;
    touchDown_ = true;
    ++tally_.taps;
}

// Counts changes, not states: each value is compared with the one from the previous call, so a
// boost that lasts 200 frames adds one.
void Autopilot::Count() {
    const std::string screen = ScreenChanger::instance ? ScreenChanger::ActiveScreen() : "";
    if (screen != screen_) {
        if (screen == "end") {
            ++tally_.runs;
            // Must be read before it is reset, as it belongs to the run that has just ended.
            if (normalSeen_) ++tally_.normalRuns;
            normalSeen_ = false;
        }
        screen_ = screen;
    }
    // Latched until the end screen: one frame with full spawning and more seconds played than the
    // two-lane limit is enough, say 31 with a limit of 30.
    if (const SpawnTraffic* spawner = SpawnTraffic::spawnTraffic.get();
        spawner && SpawnTraffic::fullSpawning && spawner->secondsPlayed > spawner->twoLaneLimit)
        normalSeen_ = true;
    // The flag dropping from true to false is taken as a continue.
    if (firstDeath_ && !Game::firstDeath) ++tally_.continues;
    firstDeath_ = Game::firstDeath;
    if (PlayerController::boost && !boosting_) ++tally_.boosts;
    boosting_ = PlayerController::boost;
    // -1 means nothing is pending. A purchase that has not gone through stays pending until it
    // does or another buy tap replaces it.
    if (pendingPurchase_ >= 0 && Vehicles::IsPurchased(pendingPurchase_)) {
        ++tally_.purchases;
        pendingPurchase_ = -1;
    }
}

}  // namespace quobble
