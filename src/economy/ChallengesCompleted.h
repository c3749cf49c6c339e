#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The pop-up shown when a challenge run ends with its challenge completed.
class ChallengesCompleted : public qb::Component {
    QB_COMPONENT(ChallengesCompleted)
public:
    static inline qb::SceneRef<qb::SceneObject> panel;
    static inline qb::SceneRef<qb::SceneObject> window;

    void Start() override;
    static void ShowChallengePanel(int i);
};

}  // namespace quobble
