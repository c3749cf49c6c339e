#include "StartMenu.h"

#include "core/Initialization.h"
#include "economy/DailyGift.h"
#include "economy/Wallet.h"
#include "scene/Routine.h"
#include "scene/SceneObject.h"
#include "services/LeaderboardsMenu.h"
#include "ui/MainMenu.h"
#include "ui/ScreenChanger.h"

namespace quobble {

void StartMenu::Describe(qb::Schema<StartMenu>& s) {
    s.Field("leaderboards", &StartMenu::leaderboards).Field("dailyGift", &StartMenu::dailyGift);
}

void StartMenu::Start() {
    object()->StartRoutine(Begin(), "Begin");
}

// Waits for the end of the first frame, so every screen and the screen changer have taken their opening pose.
qb::Routine StartMenu::Begin() {
    co_await qb::EndOfFrame();
    if (restarted) {
        ScreenChanger::ToResumeAnim();
        MainMenu::startCoins = Wallet::GetCoins();
    } else {
        const Data* data = Initialization::data.get();
        if (leaderboards && data && data->active.leaderboard) leaderboards->LoadData();
        if (dailyGift)
            dailyGift->CheckDailyGift();
        else
            ScreenChanger::ToStartAnim();
    }
}

QB_REGISTER(StartMenu);

}  // namespace quobble
