#include "StartMenu.h"

#include "base/VisibleText.h"
#include "core/Game.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "economy/DailyGift.h"
#include "economy/Rewards.h"
#include "economy/Wallet.h"
#include "scene/Routine.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/Scenes.h"
#include "services/LeaderboardsMenu.h"
#include "services/LocalNotifications.h"
#include "storage/Store.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "widgets/InputField.h"

namespace quobble {

void StartMenu::Describe(qb::Schema<StartMenu>& s) {
    s.Field("usernameUI", &StartMenu::usernameUI)
        .Field("nameNeeded", &StartMenu::nameNeeded)
        .Field("leaderboards", &StartMenu::leaderboards)
        .Field("dailyGift", &StartMenu::dailyGift);
    s.Message("SaveUsername", &StartMenu::SaveUsername);
}

// A panel file refers only to its own objects: the scene's leaderboard and daily gift are looked up.
void StartMenu::Start() {
    if (qb::Scene* scene = object()->scene())
        for (auto& root : scene->roots()) {
            if (!leaderboards) leaderboards = root->GetInChildren<LeaderboardsMenu>();
            if (!dailyGift) dailyGift = root->GetInChildren<DailyGift>();
        }
    object()->StartRoutine(Begin(), "Begin");
}

// Waits for the end of the first frame, so every screen and the screen changer have taken their opening pose.
qb::Routine StartMenu::Begin() {
    co_await qb::EndOfFrame();
    const Data* data = Initialization::data.get();
    if (qb::Store::GetString("Username").empty()) {
        // The name panel opens over the menu coming in, as any start's, not over the dark first pose.
        ScreenChanger::ToStartAnim();
        if (auto* panel = object()->Get<MenuState>())
            panel->OpenMenu();
        else
            GameLog::Tagged("Start", "No user-name panel on '" + object()->Path() + "'");
        // No id until the leaderboard allocates one for the saved name.
        qb::Store::SetInt("PlayerID", -1);
    } else if (restarted) {
        ScreenChanger::ToResumeAnim();
        // A continued run goes on from before its crash: its coins are still counted from the run's start.
        if (!Game::continueGame) MainMenu::startCoins = Wallet::GetCoins();
    } else {
        if (leaderboards && data && data->active.leaderboard) leaderboards->LoadData();
        // A reward left uncollected when the game last ended comes first; the daily gift follows its collection.
        if (!Rewards::OfferPending([this] { CheckDailyGift(); })) CheckDailyGift();
    }
    if (data && data->active.reminderNotifications) LocalNotifications::ReminderSet();
}

// The line under the field goes once the field shows a letter.
void StartMenu::Update() {
    if (nameNeeded && nameNeeded->activeSelf() && usernameUI && qb::HasVisibleCharacter(usernameUI->text))
        nameNeeded->SetActive(false);
}

void StartMenu::CheckDailyGift() {
    if (dailyGift)
        dailyGift->CheckDailyGift();
    else
        ScreenChanger::ToStartAnim();
}

void StartMenu::SaveUsername() {
    const std::string name = usernameUI ? usernameUI->text : std::string();
    if (!qb::HasVisibleCharacter(name)) {
        // Nothing the leaderboard or the menu could show: the same panel asks again, and says why.
        if (usernameUI) usernameUI->SetText("");
        if (nameNeeded) nameNeeded->SetActive(true);
        GameLog::Tagged("Start", "A user name needs a visible letter");
        return;
    }
    qb::Store::SetString("Username", name);
    if (leaderboards) leaderboards->LoadData();
    qb::Scenes::Load("Tutorial");
    GameLog::Tagged("Start", "Player Username was set: " + qb::Store::GetString("Username"));
}

QB_REGISTER(StartMenu);

}  // namespace quobble
