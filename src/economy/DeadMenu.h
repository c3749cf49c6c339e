#pragma once

#include "scene/Component.h"

namespace quobble {

// The dead menu panel of the end screen: counts end screens to pace full-screen adverts, saves a new best score and
// submits it to the leaderboard, and opens; its way back to the menu marks the coming reload as no restart.
class DeadMenu : public qb::Component {
    QB_COMPONENT(DeadMenu)
public:
    static void Describe(qb::Schema<DeadMenu>& s);
    void Awake() override;

    void OpenMenu();
    void NotRestarted();
    // The panel's two controls: run again, or back to the menu.
    void Restart();
    void Menu();

    int deaths = 0;
};

}  // namespace quobble
