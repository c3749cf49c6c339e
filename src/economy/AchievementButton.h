#pragma once

#include "scene/Component.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// An achievement entry of the grid: a tap shows the achievement in the detail window, which has the children
// "Badge" (an image with a child image), "Score" and "Description" (labels), and optionally "Name".
class AchievementButton : public qb::Component {
    QB_COMPONENT(AchievementButton)
public:
    static void Describe(qb::Schema<AchievementButton>& s);
    void Start() override;

    void LoadAchievementPanel();
    void LoadImages(int i, qb::SceneObject* achievementImage);

    qb::SceneObject* window = nullptr;
};

}  // namespace quobble
