#pragma once

#include "scene/Component.h"

namespace qb {
class SceneObject;
}

namespace quobble {

struct Achievement;

// The achievements panel: every achievement as a badge in a grid of three a row. The list's first child is the
// entry template and becomes entry 0; the others are cloned from it on the panel's first opening and only refreshed
// afterwards.
class AchievementsMenu : public qb::Component {
    QB_COMPONENT(AchievementsMenu)
public:
    static void Describe(qb::Schema<AchievementsMenu>& s);
    void Start() override;

    // The control that opens the panel.
    void LoadAchievementsMenu();
    // The badge of entry i: its first child is the badge image.
    void LoadImages(int i, qb::SceneObject* achievement);

    // The star frame on the badge image and, on its first child, the achievement's active or completed picture.
    static void ShowBadge(const Achievement& a, qb::SceneObject* badge);

    qb::SceneObject* list = nullptr;  // with a LayoutRect: the container of the entries

private:
    bool stopInstantiate = false;
};

}  // namespace quobble
