#include "GiftMenu.h"

#include "anim/Clips.h"
#include "core/Initialization.h"
#include "economy/Rewards.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/MenuState.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
// Null while no data is loaded; callers then fall back to an amount or duration of 0.
const Gifts* Config() {
    return Initialization::data ? &Initialization::data->gifts : nullptr;
}
void Show(qb::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void GiftMenu::Describe(qb::Schema<GiftMenu>& s) {
    s.Field("getReward", &GiftMenu::getReward)
        .Field("adReward", &GiftMenu::adReward)
        .Field("doubleReward", &GiftMenu::doubleReward)
        .Field("giftTimerUI", &GiftMenu::giftTimerUI)
        .Field("frameAnim", &GiftMenu::frameAnim);
    s.Message("Open", &GiftMenu::Open)
        .Message("Reward", &GiftMenu::Reward)
        .Message("AdReward", &GiftMenu::AdReward)
        .Message("SetDoubleAdReward", &GiftMenu::SetDoubleAdReward);
}

// Set before any Start runs, because Tools::Timer ends at once when it finds no instance.
void GiftMenu::Awake() {
    instance = this;
}

void GiftMenu::Start() {
    // Must be loaded before StartTimer, as the timer decides by this value: zero or less makes the
    // gift available without a countdown.
    giftTimer = qb::Store::GetFloat("GiftTimer");
    if (AdRewardOffered()) Show(adReward, true);
    Tools::StartTimer();
}

bool GiftMenu::AdRewardOffered() {
    const Data* data = Initialization::data.get();
    return data && data->gifts.showAdReward && data->active.builtinAds;
}

// Swaps the panel between its two states. The enabled state of the countdown label also serves as
// the record of which one holds, and Open reads it back.
void GiftMenu::SetGiftAvailable(bool state) {
    const Gifts* gifts = Config();
    Show(getReward, state);
    // The early video is offered on the same two switches as at the panel's start.
    if (AdRewardOffered()) Show(adReward, !state);
    if (gifts && gifts->showDoubleReward) Show(doubleReward, state);
    if (giftTimerUI) giftTimerUI->SetEnabled(!state);
    // An open panel follows the gift: a countdown that runs out under the player's eyes unlocks the frame.
    if (frameAnim && frameAnim->IsPlaying()) ShowFrame(state);
}

void GiftMenu::Open() {
    ShowFrame(!(giftTimerUI && giftTimerUI->enabled()));
}

void GiftMenu::ShowFrame(bool available) {
    if (frameAnim) frameAnim->Play(available ? "GiftAvailable" : "GiftLocked");
}

void GiftMenu::Reward() {
    const Gifts* gifts = Config();
    // The pending reward and the restarted countdown (ResetTimer stores it): one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowReward(gifts ? gifts->rewardAmount : 0);
    ResetTimer();
    UpdateAchievements();
}

// Stopping the routines drops any video poll still waiting, so it cannot pay after the gift was
// taken another way. The new time is set before the timer starts: 30 minutes become 1800 seconds.
void GiftMenu::ResetTimer() {
    object()->StopAllRoutines();
    SetGiftAvailable(false);
    const Gifts* gifts = Config();
    giftTimer = static_cast<float>((gifts ? gifts->durationInMinutes : 0) * 60);
    Tools::StartTimer();
}

void GiftMenu::UpdateAchievements() {
    Tools::AchievementIncrease("Gift Time!");
    Tools::AchievementIncrease("Because You Are Special!");
    Tools::AchievementIncrease("Every Day Like My Birthday!");
}

void GiftMenu::AdReward() {
    RequestVideo(1);
}

void GiftMenu::SetDoubleAdReward() {
    RequestVideo(2);
}

void GiftMenu::RequestVideo(int amount) {
    // One wait per gift: asking again after a video that did not pay replaces the waiting one.
    object()->StopRoutines("CheckAdState");
    videoTicket_ = AdMob::RequestRewardedVideo(object()->Get<MenuState>());
    if (AdMob::RewardedVideoOutcome(videoTicket_) != AdMob::VideoOutcome::NoReward)
        object()->StartRoutine(CheckAdState(amount), "CheckAdState");
    UpdateAchievements();
}

// Ends with the gift's video: a video that does not pay leaves the gift as it was.
qb::Routine GiftMenu::CheckAdState(int amount) {
    co_await qb::WaitSeconds(1);
    const AdMob::VideoOutcome outcome = AdMob::RewardedVideoOutcome(videoTicket_);
    if (outcome == AdMob::VideoOutcome::Playing) object()->StartRoutine(CheckAdState(amount), "CheckAdState");
    if (outcome != AdMob::VideoOutcome::Rewarded) co_return;
    const Gifts* gifts = Config();
    // The pending reward and the restarted countdown: one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowReward(amount * (gifts ? gifts->rewardAmount : 0));
    ResetTimer();
    // The panel stays, its gift now locked: its controls take taps again.
    if (auto* panel = object()->Get<MenuState>()) panel->SetControlsLive(true);
    BuiltinAds::adIsFinished = false;
    AdMob::adIsFinished = false;
}

QB_REGISTER(GiftMenu);

}  // namespace quobble
