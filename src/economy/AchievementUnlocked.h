#pragma once

#include <deque>
#include <string>

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The pop-up that announces a reached achievement: its badge, the achievement's name, a sound and the clip
// "ShowAchievementUnlocked". Achievements reached while it shows, or while a reward pop-up is open (whose title it
// would cover), wait their turn; one with others waiting shows briefly ("ShowAchievementUnlockedBrief", when the
// pop-up has it), so that what was reached in the menu is shown there before a run takes the screen. One still
// waiting when its screen (menu, game or end) gives way to another is not shown: the achievements mark tells of it.
class AchievementUnlocked : public qb::Component {
    QB_COMPONENT(AchievementUnlocked)
public:
    static inline qb::SceneRef<qb::SceneObject> achievementPanel;

    static void Describe(qb::Schema<AchievementUnlocked>& s);
    void Start() override;
    void Update() override;

    static void ShowAchievementUnlocked(int i);
    // The clip's end: the next waiting achievement, if any.
    void ShowNext();

private:
    void Show(int i);
    bool Showing() const;
    // Something on the screen that the pop-up must not cover.
    static bool Covered();

    struct Waiting {
        int achievement;
        std::string screen;  // where it was reached
    };
    std::deque<Waiting> waiting_;
};

}  // namespace quobble
