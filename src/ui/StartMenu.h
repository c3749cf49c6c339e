#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

class DailyGift;
class LeaderboardsMenu;

// Decides how the scene begins: resume straight into the game after a restart, otherwise load the leaderboard and
// let the daily gift decide between offering itself and the start transition into the menu.
class StartMenu : public qb::Component {
    QB_COMPONENT(StartMenu)
public:
    static inline qb::Shared<bool> restarted{"restarted"};
    static inline qb::Shared<bool> startGame{"startGame"};

    static void Describe(qb::Schema<StartMenu>& s);
    void Start() override;

    LeaderboardsMenu* leaderboards = nullptr;
    DailyGift* dailyGift = nullptr;

private:
    qb::Routine Begin();
};

}  // namespace quobble
