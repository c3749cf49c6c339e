#pragma once

#include "scene/Component.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The pop-up shown when a challenge run ends with its challenge completed.
class ChallengesCompleted : public qb::Component {
    QB_COMPONENT(ChallengesCompleted)
public:
    static inline qb::SceneObject* panel = nullptr;
    static inline qb::SceneObject* window = nullptr;

    static void Describe(qb::Schema<ChallengesCompleted>& s);
    void Start() override;
    void OnDestroy() override;
    static void ShowChallengePanel(int i);
};

}  // namespace quobble
