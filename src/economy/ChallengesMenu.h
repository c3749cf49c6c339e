#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The challenges panel: every challenge as a row with its picture, name and state. The list's first child is the row
// template and becomes row 0; the rows are made and filled once per scene load. A completed challenge with a reward
// not yet paid shows the reward state, whose button pays it once.
class ChallengesMenu : public qb::Component {
    QB_COMPONENT(ChallengesMenu)
public:
    static inline qb::SceneRef<ChallengesMenu> instance;

    static void Describe(qb::Schema<ChallengesMenu>& s);
    void Awake() override;
    void Start() override;

    void LoadData();
    void LoadInformation(int i, qb::SceneObject* challenge);
    // A row's reward button: the reward of the selected challenge (the row last pressed).
    void Reward();
    // The detail window's start control: the next run plays the selected challenge.
    void StartChallenge();
    // Goes into the run the way the menu's play button does.
    void PressPlay();

    qb::SceneObject* list = nullptr;  // with a LayoutRect: the container of the rows
};

}  // namespace quobble
