#include "economy/ChallengesButton.h"

#include "core/Initialization.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

void SetSprite(qb::SceneObject* o, const std::string& sprite) {
    if (auto* image = o ? o->Get<qb::Image>() : nullptr) image->SetSprite(sprite);
}

void SetText(qb::SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->Get<qb::TextLabel>() : nullptr) label->text = text;
}

}  // namespace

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
    SetSprite(window->Child("State"),
              qb::Store::GetInt(c.name) == 1 ? data->sprites.challengeComplete : data->sprites.challengeActive);
    SetSprite(window->Child("Image"), c.image);
    SetText(window->Child("Name"), c.name);
    SetText(window->Child("Description"), c.description);
}

QB_REGISTER(ChallengesButton);

}  // namespace quobble
