#include "Rewards.h"

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "base/Math.h"
#include "base/Text.h"
#include "core/GameLog.h"
#include "core/Initialization.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/GameSounds.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "ui/StartMenu.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

// A wrong path or a missing label gives null and a warning; Show skips null labels, so the payout
// itself still works.
qb::TextLabel* LabelAt(qb::SceneObject& root, const char* path) {
    qb::SceneObject* o = root.Find(path);
    qb::TextLabel* label = o ? o->Get<qb::TextLabel>() : nullptr;
    if (!label) qb::Log::Warning(std::string("Reward pop-up has no label at '") + path + "'");
    return label;
}

constexpr const char* kPendingCoins = "RewardCoins";
constexpr const char* kPendingGems = "RewardGems";

void SetAmount(qb::TextLabel* label, int amount) {
    if (label) label->text = "You got: " + std::to_string(amount);
}

void PlayRewardSound() {
    if (Initialization::data) GameSounds::Play(Initialization::data->sounds.reward);
}

}  // namespace

void Rewards::Describe(qb::Schema<Rewards>& s) {
    s.Message("GetReward", &Rewards::GetReward)
        .Message("GetGems", &Rewards::GetGems)
        .Message("GetBothRewards", &Rewards::GetBothRewards);
}

void Rewards::Start() {
    rewardStates = object()->Get<MenuState>();
    rewardUI = LabelAt(*object(), "RewardOnly/Background/Reward");
    gemRewardUI = LabelAt(*object(), "GemOnly/Background/Gem Reward");
    rewardAndUI = LabelAt(*object(), "RewardAndGem/Background/Reward");
    gemAndUI = LabelAt(*object(), "RewardAndGem/Background/Gem Reward");
    pending_->fill(false);
    continueStart_ = nullptr;
}

void Rewards::ShowReward(int rewardAmount) {
    Show(rewardAmount, 0);
}

void Rewards::ShowGemReward(int rewardAmount) {
    Show(0, rewardAmount);
}

void Rewards::ShowGemAndCoinReward(int rewardAmount, int gemAmount) {
    Show(rewardAmount, gemAmount);
}

void Rewards::Show(int coins, int gemAmount) {
    // The caller stores the reward's "paid" mark right after this, under a transaction of its own action: the
    // pending amounts and the mark commit together.
    const int pendingCoins = qb::SaturatingAdd(qb::Store::GetInt(kPendingCoins), std::max(coins, 0));
    const int pendingGems = qb::SaturatingAdd(qb::Store::GetInt(kPendingGems), std::max(gemAmount, 0));
    qb::Store::SetInt(kPendingCoins, pendingCoins);
    qb::Store::SetInt(kPendingGems, pendingGems);
    reward = pendingCoins;
    gems = pendingGems;
    PlayRewardSound();
    if (pendingGems == 0) {
        SetAmount(rewardUI, pendingCoins);
        Open(kCoins, "OpenMenuRewardOnly");
    } else if (pendingCoins == 0) {
        SetAmount(gemRewardUI, pendingGems);
        Open(kGems, "OpenMenuGemsOnly");
    } else {
        SetAmount(gemAndUI, pendingGems);
        SetAmount(rewardAndUI, pendingCoins);
        Open(kBoth, "OpenMenuRewardAndGems");
    }
}

bool Rewards::OfferPending(std::function<void()> continueStart) {
    const int coins = qb::Store::GetInt(kPendingCoins), gemAmount = qb::Store::GetInt(kPendingGems);
    if (coins <= 0 && gemAmount <= 0) return false;
    if (!rewardStates) return false;
    GameLog::Tagged("Rewards",
                    qb::Concat("Offering again what was not collected: ", coins, " coins, ", gemAmount, " gems").str());
    // Shown afresh from the stored amounts: clear them first so Show does not count them twice (one commit).
    qb::Store::Transaction offer;
    qb::Store::SetInt(kPendingCoins, 0);
    qb::Store::SetInt(kPendingGems, 0);
    Show(coins, gemAmount);
    continueStart_ = std::move(continueStart);
    return true;
}

void Rewards::GetReward() {
    if (Take(kCoins)) Pay();
}

void Rewards::GetGems() {
    if (Take(kGems)) Pay();
}

void Rewards::GetBothRewards() {
    if (Take(kBoth)) Pay();
}

void Rewards::Pay() {
    // The balances and the cleared pending amounts are stored together or not at all.
    qb::Store::Transaction collect;
    const int coins = qb::Store::GetInt(kPendingCoins), gemAmount = qb::Store::GetInt(kPendingGems);
    qb::Store::SetInt(kPendingCoins, 0);
    qb::Store::SetInt(kPendingGems, 0);
    if (coins > 0) Wallet::AddCoins(coins, true);
    if (gemAmount > 0) Wallet::AddGems(gemAmount, true);
    Collected();
}

// Without a pop-up nothing is marked pending, so no later collect can pay for a reward that was
// not shown. The clip name is sent as a message to the pop-up's object.
bool Rewards::Open(Variant v, const char* clip) {
    if (!rewardStates) {
        qb::Log::Warning("No reward pop-up in the scene to show a reward");
        return false;
    }
    (*pending_)[v] = true;
    rewardStates->object()->SendMessage(clip);
    return true;
}

// Reads and clears the mark in one step, which is what makes a repeated collect return false.
bool Rewards::Take(Variant v) {
    const bool pending = (*pending_)[v];
    (*pending_)[v] = false;
    return pending;
}

void Rewards::Collected() {
    // A reward offered again at the start held the rest of the start back until now.
    if (*continueStart_) {
        auto next = std::move(*continueStart_);
        continueStart_ = nullptr;
        next();
        return;
    }
    // The daily gift shown on entering the game held the start transition back until now.
    if (!StartMenu::startGame) return;
    ScreenChanger::ToStartAnim();
    StartMenu::startGame = false;
}

QB_REGISTER(Rewards);

}  // namespace quobble
