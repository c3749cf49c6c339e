#include "DailyGift.h"

#include <string>

#include "base/Log.h"
#include "core/Initialization.h"
#include "economy/Rewards.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "services/LocalNotifications.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "ui/StartMenu.h"
#include "widgets/TextLabel.h"

namespace quobble {

void DailyGift::Describe(qb::Schema<DailyGift>& s) {
    s.Field("dailyGiftMenu", &DailyGift::dailyGiftMenu)
        .Field("getDoubleReward", &DailyGift::getDoubleReward)
        .Field("reward", &DailyGift::reward);
    s.Message("CheckDailyGift", &DailyGift::CheckDailyGift)
        .Message("OpenDailyGift", &DailyGift::OpenDailyGift)
        .Message("Reward", &DailyGift::Reward)
        .Message("DoubleAdReward", &DailyGift::DoubleAdReward)
        .Message("Later", &DailyGift::Later);
}

void DailyGift::Start() {
    if (!dailyGiftMenu) dailyGiftMenu = object()->Get<MenuState>();
}

void DailyGift::CheckDailyGift() {
    const Data* data = Initialization::data.get();
    if (!data || !data->active.dailyGift) {
        ScreenChanger::ToStartAnim();
        return;
    }
    const DailyGifts& gifts = data->dailyGifts;
    if (gifts.dailyRewardAmount.empty()) {
        qb::Log::Warning("Daily gift is on but its ladder (dailyGifts.dailyRewardAmount) has no step");
        ScreenChanger::ToStartAnim();
        return;
    }
    giftNumber = qb::Store::GetInt("DailyGiftNumber");
    if (giftNumber < 0) {
        qb::Log::Warning("Stored DailyGiftNumber " + std::to_string(giftNumber) +
                         " is no ladder step; offering step 0");
        giftNumber = 0;
    }
    if (giftNumber >= static_cast<int>(gifts.dailyRewardAmount.size())) {
        if (!gifts.loopReward) {
            ScreenChanger::ToStartAnim();
            return;
        }
        giftNumber = 0;
    }
    previousDate = qb::Store::GetString("DailyGiftPreviousTime");
    if (!previousDate.empty()) {
        if (const auto previous = qb::DateTime::Parse(previousDate)) {
            duration = qb::Clock::Now() - *previous;
            Tools::DisplayLog("Daily Gifts", "Last gift was opened " + duration->ToString() + " before.");
            // Any number of hours, also a day or more.
            if (*duration < qb::TimeSpan::FromHours(gifts.rewardTimeout)) {
                ScreenChanger::ToStartAnim();
                return;
            }
        } else {
            // A stamp written in another form (another locale, a hand edit) cannot say when the last gift was: the
            // player is not made to wait on a guess, and the ladder keeps its place.
            qb::Log::Warning("Daily gift: the stored time of the last gift, \"" + previousDate +
                             "\", cannot be read as a date and time; counting it as no gift taken yet");
        }
    }
    // The menu comes in as at any start and the gift opens over it: held back, the start left the gift on a dark
    // screen.
    ScreenChanger::ToStartAnim();
    OpenDailyGift();
}

void DailyGift::OpenDailyGift() {
    const Data* data = Initialization::data.get();
    if (!data) return;
    if (getDoubleReward && (!data->dailyGifts.doubleAdReward || !Initialization::IsConnected()))
        getDoubleReward->SetActive(false);
    if (reward) reward->text = std::to_string(StepCoins());
    if (dailyGiftMenu) dailyGiftMenu->OpenMenu();
}

// Gives 0 coins when the data is absent or the index lies outside the ladder, so callers need no
// check of their own.
int DailyGift::StepCoins() const {
    const Data* data = Initialization::data.get();
    if (!data || giftNumber < 0 || giftNumber >= static_cast<int>(data->dailyGifts.dailyRewardAmount.size())) return 0;
    return data->dailyGifts.dailyRewardAmount[giftNumber];
}

// Without a menu object the panel counts as open, so the controls guarded by this still work.
bool DailyGift::PanelOpen() const {
    return !dailyGiftMenu || dailyGiftMenu->isOpen();
}

void DailyGift::Reward() {
    // A second tap while the panel closes takes nothing more.
    if (!PanelOpen()) return;
    // Taken plainly: a doubling video still pending must not pay this gift again later.
    object()->StopAllRoutines();
    // The pending reward and the ladder's step (ResetTimer): one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowGemAndCoinReward(StepCoins(), 2);
    ResetTimer();
    UpdateAchievements();
}

void DailyGift::DoubleAdReward() {
    if (!PanelOpen()) return;
    object()->StopRoutines("CheckAdState");
    videoTicket_ = AdMob::RequestRewardedVideo(dailyGiftMenu);
    if (AdMob::RewardedVideoOutcome(videoTicket_) != AdMob::VideoOutcome::NoReward)
        object()->StartRoutine(CheckAdState(2), "CheckAdState");
}

// Ends with the doubling's video: one that does not pay leaves the plain collect and another try.
qb::Routine DailyGift::CheckAdState(int amount) {
    co_await qb::WaitSeconds(1);
    const AdMob::VideoOutcome outcome = AdMob::RewardedVideoOutcome(videoTicket_);
    if (outcome == AdMob::VideoOutcome::Playing) object()->StartRoutine(CheckAdState(amount), "CheckAdState");
    if (outcome != AdMob::VideoOutcome::Rewarded) co_return;
    // The pending reward and the ladder's step: one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowGemAndCoinReward(amount * StepCoins(), 4);
    ResetTimer();
    BuiltinAds::adIsFinished = false;
    AdMob::adIsFinished = false;
    // The gift is taken: its panel goes, so the plain collect cannot take it a second time.
    if (dailyGiftMenu) dailyGiftMenu->CloseMenu();
}

void DailyGift::ResetTimer() {
    giftNumber += 1;
    qb::Store::SetInt("DailyGiftNumber", giftNumber);
    qb::Store::SetString("DailyGiftPreviousTime", qb::Clock::Now().ToString());
    const Data* data = Initialization::data.get();
    if (data && data->active.dailyGiftNotifications) LocalNotifications::DailyGiftSet();
}

void DailyGift::UpdateAchievements() {
    Tools::AchievementIncrease("Gift Time!");
    Tools::AchievementIncrease("Because You Are Special!");
    Tools::AchievementIncrease("Every Day Like My Birthday!");
}

// Neither the index nor the stamp is touched, so the same step is still due at the next check. The
// pending video poll is stopped, and startGame guards against running the transition twice.
void DailyGift::Later() {
    if (!PanelOpen()) return;
    object()->StopAllRoutines();
    if (dailyGiftMenu) dailyGiftMenu->CloseMenu();
    if (!StartMenu::startGame) return;
    StartMenu::startGame = false;
    ScreenChanger::ToStartAnim();
}

QB_REGISTER(DailyGift);

}  // namespace quobble
