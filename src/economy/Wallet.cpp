/*
 * Keeps the coin and gem balances in shared static values, writes each change to the store and
 * puts the result on the labels. Start must run before the balances and the coin label are usable,
 * since it reads the stored amounts and finds the components. Adding can run a count-up routine
 * through CountUp, while removing sets the label at once. The balance is already final and stored
 * when the count-up starts, so the animation only affects what is shown.
 */
#include "Wallet.h"

#include <string>

#include "anim/Clips.h"
#include "base/Math.h"
#include "base/Text.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

// A label that isn't bound is skipped, so balances can change without one.
void Show(qb::TextLabel* label, long long value) {
    if (label) label->text = std::to_string(value);
}
}  // namespace

void Wallet::Describe(qb::Schema<Wallet>& s) {
    s.Field("gemsUI", &Wallet::gemsUI);
    s.Message("CHEATCoins", &Wallet::CHEATCoins);
}

void Wallet::Awake() {
    wallet = this;
}

void Wallet::Start() {
    anim = object()->Get<qb::Clips>();
    coinsUI = object()->Get<qb::TextLabel>();
    coins = qb::Store::GetInt("Wallet");
    Show(coinsUI, coins);
    gems = qb::Store::GetInt("Gems");
    Show(gemsUI, gems);
}

void Wallet::AddCoins(int n, bool animation) {
    // Taken before the addition, because the count-up needs the old balance as its start.
    const int old = coins;
    coins = qb::SaturatingAdd(old, n);
    qb::Store::SetInt("Wallet", coins);
    // The routine runs on the wallet's object, so without an active one the label is set directly.
    if (animation && wallet && wallet->object()->ActiveInHierarchy())
        wallet->object()->StartRoutine(wallet->DisplayCoins(old, coins), "DisplayCoins");
    else
        Show(coinsUI, coins);
    Tools::AchievementIncrease("My First Earnings!", n);
    Tools::AchievementIncrease("Getting Richer!", n);
    Tools::AchievementIncrease("I'm Rich!", n);
    Tools::DisplayLog("Wallet", qb::Concat("Coins added: ", n, " Total: ", coins.get()));
}

// Unlike the coin label, gemsUI belongs to the instance, so both display paths need wallet to be
// set.
void Wallet::AddGems(int n, bool animation) {
    const int old = gems;
    gems = qb::SaturatingAdd(old, n);
    qb::Store::SetInt("Gems", gems);
    if (animation && wallet && wallet->object()->ActiveInHierarchy())
        wallet->object()->StartRoutine(wallet->DisplayGems(old, gems), "DisplayGems");
    else if (wallet)
        Show(wallet->gemsUI, gems);
    Tools::DisplayLog("Wallet", qb::Concat("Gems added: ", n, " Total: ", gems.get()));
}

// A price above the balance changes nothing, while one equal to it passes and leaves 0.
void Wallet::RemoveCoins(int n) {
    if (n > coins) {
        Tools::DisplayLog("Wallet", "Not enough money in player wallet.");
        return;
    }
    coins = qb::SaturatingSub(coins, n);
    qb::Store::SetInt("Wallet", coins);
    Show(coinsUI, coins);
    Tools::DisplayLog("Wallet", qb::Concat("Coins removed: ", n, " Total: ", coins.get()));
}

// The result tells the caller whether the gems were taken, which RemoveCoins reports only in the
// log.
bool Wallet::RemoveGems(int n) {
    if (n > gems) {
        Tools::DisplayLog("Wallet", "Not enough gems.");
        return false;
    }
    gems = qb::SaturatingSub(gems, n);
    qb::Store::SetInt("Gems", gems);
    if (wallet) Show(wallet->gemsUI, gems);
    Tools::DisplayLog("Wallet", qb::Concat("Gems removed: ", n, " Total: ", gems.get()));
    return true;
}

qb::Routine Wallet::DisplayCoins(int startCoins, int endCoins) {
    return CountUp(coinsUI, startCoins, endCoins);
}

qb::Routine Wallet::DisplayGems(int startCoins, int endCoins) {
    return CountUp(gemsUI, startCoins, endCoins);
}

void Wallet::CHEATCoins() {
    AddCoins(100, true);
}

qb::Routine Wallet::CountUp(qb::TextLabel* label, int start, int end) {
    // Counted in 64 bits: a count up to INT_MAX steps past it before the loop ends.
    long long counter = start;
    // Widened before subtracting, so the difference can't overflow an int.
    const long long rise = static_cast<long long>(end) - start;
    // A rise of nothing shows the balance at once instead of dividing by it.
    const double step = rise > 0 ? 0.5 / static_cast<double>(rise) : 0.5;
    if (anim) anim->Play("StartAddCoins");
    while (counter <= end) {
        // Large rises move in fives, then the last five units go singly to land exactly on end.
        // From 0 to 300 the label shows 5, 10 and so on to 295, then 295 to 300 one by one.
        if (counter < end - 5LL && rise > 200) {
            counter += 5;
            Show(label, counter);
        } else {
            Show(label, counter);
            ++counter;
        }
        co_await qb::WaitSeconds(step);
    }
    if (anim) anim->Play("StopAddCoins");
}

QB_REGISTER(Wallet);

}  // namespace quobble
