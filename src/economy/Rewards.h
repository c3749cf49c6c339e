#pragma once

#include <array>
#include <functional>

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class TextLabel;
}

namespace quobble {

class MenuState;

// The reward pop-up every payout outside a run goes through: coins, gems, or both. It shows the amount, and the
// wallet is credited only when the player presses the variant's collect control. What is shown and not yet collected
// is kept in the store ("RewardCoins", "RewardGems") and offered again at the next start, so a reward whose "paid"
// mark is stored is paid exactly once even when the game ends with its pop-up open.
class Rewards : public qb::Component {
    QB_COMPONENT(Rewards)
public:
    static inline qb::Shared<int> reward{"rewardCoins"};
    static inline qb::Shared<int> gems{"rewardGems"};
    static inline qb::SceneRef<MenuState> rewardStates;
    static inline qb::SceneRef<qb::TextLabel> rewardUI;
    static inline qb::SceneRef<qb::TextLabel> gemRewardUI;
    static inline qb::SceneRef<qb::TextLabel> rewardAndUI;
    static inline qb::SceneRef<qb::TextLabel> gemAndUI;

    static void Describe(qb::Schema<Rewards>& s);
    void Start() override;

    static void ShowReward(int rewardAmount);
    static void ShowGemReward(int rewardAmount);
    static void ShowGemAndCoinReward(int rewardAmount, int gemAmount);

    void GetReward();
    void GetGems();
    void GetBothRewards();

    // A start with a reward left uncollected shows it again; its collection then goes on with the start
    // (`continueStart`). False when nothing is left.
    static bool OfferPending(std::function<void()> continueStart);

private:
    enum Variant { kCoins, kGems, kBoth, kVariants };
    // Adds to what is stored as shown and not collected, and shows the pop-up for all of it.
    static void Show(int coins, int gems);
    static bool Open(Variant v, const char* clip);
    // Pays what is stored as pending and clears it: one action, so both land in one commit.
    static void Pay();
    // One collect per pop-up shown: a second tap while the panel shrinks away pays nothing.
    static bool Take(Variant v);
    static void Collected();

    static inline qb::Shared<std::array<bool, kVariants>> pending_{qb::Unlisted("Rewards.pending")};
    static inline qb::Shared<std::function<void()>> continueStart_{qb::Unlisted("Rewards.continueStart")};
};

}  // namespace quobble
