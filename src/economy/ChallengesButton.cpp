#include "economy/ChallengesButton.h"

#include <string>

#include "core/Initialization.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

void ChallengesButton::Describe(qb::Schema<ChallengesButton>& s) {
    s.Field("window", &ChallengesButton::window);
    s.Message("Down", &ChallengesButton::Down).Message("LoadChallengePanel", &ChallengesButton::LoadChallengePanel);
}

// Rows are clones of the first: each one's buttons call their own row. Listeners a clone copied from the template
// would reach the template, so they are dropped. The reward button selects its row too, since a touch on it does not
// reach the row's own button.
void ChallengesButton::Start() {
    if (auto* button = object()->Get<qb::Button>()) {
        button->onDown.RemoveAllListeners();
        button->onDown.AddListener([this] { Down(); });
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { LoadChallengePanel(); });
    }
    qb::SceneObject* state = object()->Child("State");
    if (auto* reward = state ? state->Get<qb::Button>() : nullptr) {
        reward->onDown.RemoveAllListeners();
        reward->onDown.AddListener([this] { Down(); });
    }
}

void ChallengesButton::Down() {
    Tools::challengeNumber = object()->SiblingIndex();
}

void ChallengesButton::LoadChallengePanel() {
    const Data* data = Initialization::data.get();
    const int i = object()->SiblingIndex();
    if (!data || !window || i < 0 || i >= static_cast<int>(data->challenges.size())) return;
    const Challenge& c = data->challenges[i];
    qb::SetImageSprite(window->Child("State"), qb::Store::GetInt(c.name) == 1 ? data->sprites.challengeComplete
                                                                              : data->sprites.challengeActive);
    qb::SetImageSprite(window->Child("Image"), c.image);
    qb::SetLabelText(window->Child("Name"), c.name);
    qb::SetLabelText(window->Child("Description"), c.description);
    // What completing it pays, when it pays anything.
    if (qb::SceneObject* reward = window->Child("Reward")) {
        reward->SetActive(c.giveReward && c.reward > 0);
        qb::SetLabelText(reward->Child("Amount"), std::to_string(c.reward));
    }
}

QB_REGISTER(ChallengesButton);

}  // namespace quobble
