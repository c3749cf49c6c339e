#include "ui/ExitMenu.h"

#include <string>

#include "base/Log.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "device/UrlOpener.h"
#include "economy/Rewards.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/Mark.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

Mark* MarkOf(qb::SceneObject* o) {
    return o ? o->Get<Mark>() : nullptr;
}

}  // namespace

void ExitMenu::Describe(qb::Schema<ExitMenu>& s) {
    s.Field("rateMenu", &ExitMenu::rateMenu).Field("exitMenu", &ExitMenu::exitMenu).Field("mark", &ExitMenu::mark);
    s.Message("OpenMenu", &ExitMenu::OpenMenu)
        .Message("RateGame", &ExitMenu::RateGame)
        .Message("Later", &ExitMenu::Later)
        .Message("Quit", &ExitMenu::Quit);
}

void ExitMenu::OpenMenu() {
    stars = 4;
    const Data* data = Initialization::data.get();
    if (!data || !data->active.rateGame || qb::Store::GetInt("RateGame") != 0 || ratingPutOff || !rateMenu) {
        if (exitMenu)
            exitMenu->OpenMenu();
        else
            qb::Log::Warning("Exit menu: no exit dialog in this scene");
        return;
    }
    rateMenu->OpenMenu();
    if (!data->rateGame.getRateReward) return;
    qb::SceneObject* badge = mark ? mark->Child(0) : nullptr;
    qb::SceneObject* amount = badge ? badge->Child(0) : nullptr;
    if (auto* label = amount ? amount->Get<qb::TextLabel>() : nullptr)
        label->text = std::to_string(data->rateGame.rateRewardAmount);
    if (Mark* m = MarkOf(mark)) m->OpenMark();
}

void ExitMenu::RateGame() {
    const Data* data = Initialization::data.get();
    if (!data) return;
    const quobble::RateGame& rate = data->rateGame;
    if (stars < rate.minStars - 1) {
        GameLog::Tagged("Rate Game", "Rated " + std::to_string(stars + 1) + " stars");
        if (exitMenu) exitMenu->OpenMenu();
    } else {
        GameLog::Tagged("Rate Game", "Rated " + std::to_string(stars + 1) + " stars: opening the store page");
        qb::UrlOpener::OpenUrl("market://details?id=" + rate.productName);
        if (rate.getRateReward) {
            // The pending reward and the answered mark: one action, one commit.
            qb::Store::Transaction reward;
            Rewards::ShowReward(rate.rateRewardAmount);
            qb::Store::SetInt("RateGame", 1);
            if (Mark* m = MarkOf(mark)) m->CloseMark();
        }
    }
    qb::Store::SetInt("RateGame", 1);
    if (rateMenu) rateMenu->CloseMenu();
}

void ExitMenu::Later() {
    ratingPutOff = true;
    if (rateMenu) rateMenu->CloseMenu();
    if (exitMenu) exitMenu->OpenMenu();
}

void ExitMenu::Quit() {
    ScreenChanger::PlayTransition("ToExit");
}

QB_REGISTER(ExitMenu);

}  // namespace quobble
