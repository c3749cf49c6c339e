/*
 * Assigns the start values one by one, with no registry behind them, so a static added to these
 * classes keeps what the last test left until it gets a line here. Object pointers are set to null
 * without deleting what they point to.
 */
#pragma once

#include "core/Game.h"
#include "core/Highscore.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "core/Score.h"
#include "economy/Tools.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "ui/ScreenChanger.h"
#include "ui/SettingsMenu.h"
#include "ui/StartMenu.h"
#include "world/Line.h"
#include "world/SpawnTraffic.h"

namespace qb::test {

using namespace quobble;

// Puts every shared static of the run and the road world back to its process-start value; statics outlive
// scenes, so each test starts from here.
inline void ResetGameStatics() {
    PlayerController::roadLane = 1;
    PlayerController::stopPlayer = false;
    PlayerController::boost = false;
    // At speed 0 a Traffic of speed 5 has a progress of (0 - 5) * 0.033 = -0.165 per second, so
    // vehicles approach only once the run speed exceeds their own.
    PlayerController::staticSpeed = 0;
    PlayerController::staticSwitchSpeed = 0;
    PlayerController::isJumping = false;
    PlayerController::finishedDriveIn = false;
    PlayerController::playerController = nullptr;
    // The one flag here that starts true.
    Game::firstDeath = true;
    Game::continueGame = false;
    Game::instance = nullptr;
    // Left true, it would make Traffic::FixedUpdate return at once in the next test.
    Pause::pauseGame = false;
    Pause::instance = nullptr;
    Score::score = 0;
    Score::scoreUI = nullptr;
    Score::newHighscore = false;
    Highscore::highscore = -1;
    Highscore::highscoreUI = nullptr;
    Tools::challengeMode = false;
    Tools::challengeNumber = -1;
    Tools::challengeScore = 0;
    Tools::completed = false;
    SettingsMenu::isJumpButton = false;
    SettingsMenu::isVibration = false;
    StartMenu::restarted = false;
    AdMob::adIsFinished = false;
    BuiltinAds::adIsFinished = false;
    ScreenChanger::instance = nullptr;
    SpawnTraffic::passed = 0;
    SpawnTraffic::fullSpawning = false;
    SpawnTraffic::spawnTraffic = nullptr;
    SpawnTraffic::spawnTrap = false;
    SpawnTraffic::increaseSpeed = 0;
    SpawnTraffic::traffic.clear();
    SpawnTraffic::traps.clear();
    SpawnTraffic::pickups.clear();
    Line::first = false;
}

}  // namespace qb::test
