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

    static void Describe(qb::Schema<ChallengesCompleted>& s);
    void Start() override;
    static void ShowChallengePanel(int i);
    // The panel's control: closes it and ends the run.
    void Close();
};

}  // namespace quobble
