#include "End.h"

#include <string>

#include "anim/Clips.h"
#include "base/Math.h"
#include "base/Random.h"
#include "base/Text.h"
#include "core/Highscore.h"
#include "core/Initialization.h"
#include "core/Score.h"
#include "economy/DeadMenu.h"
#include "economy/Tools.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
void SetText(qb::TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void End::Describe(qb::Schema<End>& s) {
    s.Field("bonusMenu", &End::bonusMenu)
        .Field("deadMenu", &End::deadMenu)
        .Field("rewardUI", &End::rewardUI)
        .Field("scoreUI", &End::scoreUI)
        .Field("coinsUI", &End::coinsUI)
        .Field("highscoreUI", &End::highscoreUI)
        .Field("newBestMark", &End::newBestMark);
    s.Message("CollectBonus", &End::CollectBonus).Message("Decline", &End::Decline);
}

// Runs when the end screen first shows, once per run: every run begins with a scene load.
void End::Start() {
    earnedCoins = qb::SaturatingSub(Wallet::GetCoins(), MainMenu::startCoins);
    const Data* data = Initialization::data.get();
    const int n = Tools::challengeNumber;
    if (Tools::challengeMode && data && n >= 0 && n < static_cast<int>(data->challenges.size())) {
        SetText(scoreUI, std::to_string(Tools::challengeScore));
        SetText(highscoreUI, "Reach: " + std::to_string(data->challenges[n].score));
    } else {
        SetText(scoreUI, std::to_string(Score::GetScore()));
        SetText(highscoreUI, "Best: " + std::to_string(Highscore::GetHighscore()));
        // Before the dead menu saves it, the store still holds the best of earlier runs.
        if (newBestMark && Score::GetScore() > qb::Store::GetInt("Highscore")) {
            newBestMark->SetActive(true);
            if (auto* clips = newBestMark->Get<qb::Clips>()) clips->Play("NewBest");
        }
    }

    const int chance = data ? data->bonus.bonusChance : 0;
    const int draw = qb::Random::Range(0, chance);
    if (draw == 0 && chance != 0 && earnedCoins >= data->bonus.coinsToGetBonus && bonusMenu) {
        SetText(rewardUI,
                qb::Concat("<color=white>GET</color> <color=#CD853F>", earnedCoins, "*2 = </color>", 2 * earnedCoins)
                    .str());
        offerOpen_ = true;
        bonusMenu->OpenMenu();
        return;
    }
    ShowCoins(earnedCoins);
    if (deadMenu) deadMenu->OpenMenu();
}

void End::CollectBonus() {
    // An offer already answered takes no more taps (the panel is still shrinking).
    if (!offerOpen_) return;
    // One poll per offer: asking again after a video that was closed early replaces the waiting one.
    object()->StopRoutines("CheckAdState");
    videoTicket_ = AdMob::RequestRewardedVideo(bonusMenu);
    if (AdMob::RewardedVideoOutcome(videoTicket_) != AdMob::VideoOutcome::NoReward)
        object()->StartRoutine(CheckAdState(earnedCoins), "CheckAdState");
}

// A video that does not pay ends the wait; the offer's controls stay for another try or a decline.
qb::Routine End::CheckAdState(int amount) {
    co_await qb::WaitSeconds(1);
    const AdMob::VideoOutcome outcome = AdMob::RewardedVideoOutcome(videoTicket_);
    if (outcome == AdMob::VideoOutcome::Playing) object()->StartRoutine(CheckAdState(amount), "CheckAdState");
    if (outcome != AdMob::VideoOutcome::Rewarded) co_return;
    offerOpen_ = false;
    qb::Store::SetInt("Deaths", 0);
    ShowCoins(2 * amount);
    Wallet::AddCoins(earnedCoins, true);
    if (deadMenu) deadMenu->OpenMenu();
    if (bonusMenu) bonusMenu->CloseMenu();
    BuiltinAds::adIsFinished = false;
    AdMob::adIsFinished = false;
}

void End::Decline() {
    if (!offerOpen_) return;
    offerOpen_ = false;
    // A video still to come for a declined offer pays nothing.
    object()->StopRoutines("CheckAdState");
    if (bonusMenu) bonusMenu->CloseMenu();
    ShowCoins(earnedCoins);
    if (deadMenu) deadMenu->OpenMenu();
}

void End::ShowCoins(int amount) {
    SetText(coinsUI, "<color=white>Got:</color> " + std::to_string(amount));
}

QB_REGISTER(End);

}  // namespace quobble
