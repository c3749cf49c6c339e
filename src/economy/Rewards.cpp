/*
 * Shows payouts in a pop-up and credits the wallet when they are collected. A Show call stores the
 * amounts in shared fields, writes the labels and has Open mark its variant as pending. The
 * matching Get method asks Take for that mark, credits the stored amounts and ends in Collected,
 * which releases a held start transition.
 */
#include "Rewards.h"

#include <string>

#include "base/Log.h"
#include "core/Initialization.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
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

void Show(qb::TextLabel* label, int amount) {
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
    // The marks are static, so they are cleared here to keep a reward left uncollected in an
    // earlier scene from being collected in this one.
    pending_->fill(false);
}

void Rewards::ShowReward(int rewardAmount) {
    reward = rewardAmount;
    Show(rewardUI, rewardAmount);
    PlayRewardSound();
    Open(kCoins, "OpenMenuRewardOnly");
}

void Rewards::ShowGemReward(int rewardAmount) {
    gems = rewardAmount;
    Show(gemRewardUI, rewardAmount);
    PlayRewardSound();
    Open(kGems, "OpenMenuGemsOnly");
}

// One mark covers both currencies, so a single collect pays both: 100 and 4 credit 100 coins and 4
// gems.
void Rewards::ShowGemAndCoinReward(int rewardAmount, int gemAmount) {
    reward = rewardAmount;
    gems = gemAmount;
    Show(gemAndUI, gemAmount);
    Show(rewardAndUI, rewardAmount);
    PlayRewardSound();
    Open(kBoth, "OpenMenuRewardAndGems");
}

void Rewards::GetReward() {
    if (!Take(kCoins)) return;
    Wallet::AddCoins(reward, true);
    Collected();
}

void Rewards::GetGems() {
    if (!Take(kGems)) return;
    Wallet::AddGems(gems, true);
    Collected();
}

void Rewards::GetBothRewards() {
    if (!Take(kBoth)) return;
    Wallet::AddCoins(reward, true);
    Wallet::AddGems(gems, true);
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
    // The daily gift shown on entering the game held the start transition back until now.
    if (!StartMenu::startGame) return;
    ScreenChanger::ToStartAnim();
    StartMenu::startGame = false;
}

QB_REGISTER(Rewards);

}  // namespace quobble
