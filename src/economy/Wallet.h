#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class Clips;
class TextLabel;
}  // namespace qb

namespace quobble {

// The coin and gem balances, stored on every change and shown on two labels. The wallet sits on the coin label.
class Wallet : public qb::Component {
    QB_COMPONENT(Wallet)
public:
    static void Describe(qb::Schema<Wallet>& s);
    void Awake() override;
    void Start() override;

    static void AddCoins(int n, bool animation);
    static void AddGems(int n, bool animation);
    static void RemoveCoins(int n);
    static bool RemoveGems(int n);
    static int GetCoins() { return coins; }
    static int GetGems() { return gems; }

    qb::Routine DisplayCoins(int startCoins, int endCoins);
    qb::Routine DisplayGems(int startCoins, int endCoins);
    void CHEATCoins();

    qb::TextLabel* gemsUI = nullptr;

private:
    qb::Routine CountUp(qb::TextLabel* label, int start, int end);

    static inline qb::Shared<int> coins{"coins"};
    static inline qb::Shared<int> gems{"gems"};
    static inline qb::SceneRef<qb::TextLabel> coinsUI;
    static inline qb::SceneRef<qb::Clips> anim;
    static inline qb::SceneRef<Wallet> wallet;
};

}  // namespace quobble
