#pragma once

#include <array>

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class TextLabel;
}

namespace quobble {

class MenuState;

// The reward pop-up every payout outside a run goes through: coins, gems, or both. It shows the amount, and the
// wallet is credited only when the player presses the variant's collect control.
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

private:
    enum Variant { kCoins, kGems, kBoth, kVariants };
    static bool Open(Variant v, const char* clip);
    // One collect per pop-up shown: a second tap while the panel shrinks away pays nothing.
    static bool Take(Variant v);
    static void Collected();

    static inline qb::Shared<std::array<bool, kVariants>> pending_;
};

}  // namespace quobble
