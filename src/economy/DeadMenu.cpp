#include "DeadMenu.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Math.h"
#include "core/Game.h"
#include "core/Highscore.h"
#include "core/Score.h"
#include "economy/Tools.h"
#include "record/RunLog.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/LeaderboardsMenu.h"
#include "storage/Store.h"
#include "ui/ScreenChanger.h"
#include "ui/StartMenu.h"

namespace quobble {

void DeadMenu::Describe(qb::Schema<DeadMenu>& s) {
    s.Message("OpenMenu", &DeadMenu::OpenMenu)
        .Message("NotRestarted", &DeadMenu::NotRestarted)
        .Message("Restart", &DeadMenu::Restart)
        .Message("Menu", &DeadMenu::Menu);
}

// On creation rather than at the first frame: the end screen opens this menu in its own first frame, and the count
// must be in place before it is raised.
void DeadMenu::Awake() {
    deaths = qb::Store::GetInt("Deaths");
}

void DeadMenu::OpenMenu() {
    // The run is over: its record ends with this frame, and goes with a new best to be verified.
    std::optional<std::string> record = qb::RunLog::EndRun();
    deaths = qb::SaturatingAdd(deaths, 1);
    qb::Store::SetInt("Deaths", deaths);
    if (deaths == 3) {
        AdMob::ShowInterstitialAd();
        deaths = 0;
        qb::Store::SetInt("Deaths", 0);
    }
    if (!Tools::challengeMode && Score::newHighscore) {
        Highscore::SaveHighscore();
        auto add = LeaderboardsMenu::UpdateLeaderboards();
        // The record goes only with a best this run reached: its replay must score what is sent with it (the flag
        // stays set for later runs of the process, which save and send the best again).
        if (record && Score::GetScore() == Highscore::GetHighscore())
            object()->StartRoutine(LeaderboardsMenu::SendRecord(std::move(*record), std::move(add)));
    }
    if (auto* clips = object()->Get<qb::Clips>()) clips->Play("MenuGrow");
}

void DeadMenu::NotRestarted() {
    StartMenu::restarted = false;
}

void DeadMenu::Restart() {
    if (Game::instance)
        Game::instance->Restart();
    else
        qb::Log::Warning("Dead menu: no run to restart in this scene");
}

void DeadMenu::Menu() {
    NotRestarted();
    ScreenChanger::PlayTransition("ToMenu");
}

QB_REGISTER(DeadMenu);

}  // namespace quobble
