#pragma once

#include "scene/Component.h"

namespace qb {
class TextLabel;
}
namespace quobble {

class DeadMenu;
class MenuState;

// The end screen: shows the run's score, the best score and the coins the run earned, then opens the dead menu.
class End : public qb::Component {
    QB_COMPONENT(End)
public:
    static void Describe(qb::Schema<End>& s);
    void Start() override;

    MenuState* bonusMenu = nullptr;
    DeadMenu* deadMenu = nullptr;
    qb::TextLabel* rewardUI = nullptr;
    qb::TextLabel* scoreUI = nullptr;
    qb::TextLabel* coinsUI = nullptr;
    qb::TextLabel* highscoreUI = nullptr;

private:
    int earnedCoins = 0;
};

}  // namespace quobble
