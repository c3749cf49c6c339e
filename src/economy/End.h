#pragma once

#include "scene/Component.h"

namespace qb {
class SceneObject;
class TextLabel;
}  // namespace qb
namespace quobble {

class DeadMenu;
class MenuState;

// The end screen: shows the run's score, the best score and the coins the run earned, sometimes offers to double
// the coins for a rewarded video, then opens the dead menu.
class End : public qb::Component {
    QB_COMPONENT(End)
public:
    static void Describe(qb::Schema<End>& s);
    void Start() override;

    // The bonus panel's controls.
    void CollectBonus();
    void Decline();
    qb::Routine CheckAdState(int amount);

    MenuState* bonusMenu = nullptr;
    DeadMenu* deadMenu = nullptr;
    qb::TextLabel* rewardUI = nullptr;
    qb::TextLabel* scoreUI = nullptr;
    qb::TextLabel* coinsUI = nullptr;
    qb::TextLabel* highscoreUI = nullptr;
    qb::SceneObject* newBestMark = nullptr;  // shown, with its clip "NewBest", when the run beat the stored best

private:
    void ShowCoins(int amount);

    int earnedCoins = 0;
    int videoTicket_ = 0;     // the bonus's rewarded-video request
    bool offerOpen_ = false;  // the bonus offer waits for the player's answer
};

}  // namespace quobble
