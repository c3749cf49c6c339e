#pragma once

#include <deque>

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The pop-up that announces a reached achievement: its badge, the achievement's name, a sound and the clip
// "ShowAchievementUnlocked". Achievements reached while it shows wait their turn.
class AchievementUnlocked : public qb::Component {
    QB_COMPONENT(AchievementUnlocked)
public:
    static inline qb::SceneRef<qb::SceneObject> achievementPanel;

    static void Describe(qb::Schema<AchievementUnlocked>& s);
    void Start() override;

    static void ShowAchievementUnlocked(int i);
    // The clip's end: the next waiting achievement, if any.
    void ShowNext();

private:
    void Show(int i);

    std::deque<int> waiting_;
};

}  // namespace quobble
