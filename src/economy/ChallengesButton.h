#pragma once

#include "scene/Component.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// A challenge row of the list: a touch going down on it (or on its reward button) selects its challenge; a tap shows
// it in the detail window, which has the children "State" and "Image" (images), "Name" and "Description" (labels).
class ChallengesButton : public qb::Component {
    QB_COMPONENT(ChallengesButton)
public:
    static void Describe(qb::Schema<ChallengesButton>& s);
    void Start() override;

    void Down();
    void LoadChallengePanel();

    qb::SceneObject* window = nullptr;
};

}  // namespace quobble
