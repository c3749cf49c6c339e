#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace qb {
class InputField;
class SceneObject;
}  // namespace qb

namespace quobble {

class DailyGift;
class LeaderboardsMenu;

// Decides how the main scene begins. A player without a saved name gets this object's panel, the user-name panel,
// and nothing else; after a restart the run resumes at once; otherwise the leaderboard loads and the daily gift
// decides between offering itself and the start transition into the menu. Every start schedules the reminder.
class StartMenu : public qb::Component {
    QB_COMPONENT(StartMenu)
public:
    static inline qb::Shared<bool> restarted{"restarted"};
    static inline qb::Shared<bool> startGame{"startGame"};

    static void Describe(qb::Schema<StartMenu>& s);
    void Start() override;
    void Update() override;

    // The user-name panel's confirm button: stores the name as typed and sends the new player into the tutorial. A
    // name without a visible letter (empty, or blanks only) is not taken: `nameNeeded` says so under the field, and
    // the panel stays.
    void SaveUsername();

    qb::InputField* usernameUI = nullptr;
    qb::SceneObject* nameNeeded = nullptr;
    LeaderboardsMenu* leaderboards = nullptr;
    DailyGift* dailyGift = nullptr;

private:
    qb::Routine Begin();
    void CheckDailyGift();
};

}  // namespace quobble
