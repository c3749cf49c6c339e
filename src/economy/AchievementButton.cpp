#include "economy/AchievementButton.h"

#include <algorithm>
#include <string>

#include "core/Initialization.h"
#include "economy/AchievementsMenu.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Button.h"
#include "widgets/TextLabel.h"

namespace quobble {

void AchievementButton::Describe(qb::Schema<AchievementButton>& s) {
    s.Field("window", &AchievementButton::window);
    s.Message("LoadAchievementPanel", &AchievementButton::LoadAchievementPanel);
}

// Entries are clones of the first: each one's button calls its own entry. Listeners a clone copied from the
// template would reach the template, so they are dropped.
void AchievementButton::Start() {
    if (auto* button = object()->Get<qb::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { LoadAchievementPanel(); });
    }
}

void AchievementButton::LoadAchievementPanel() {
    const Data* data = Initialization::data.get();
    const int i = object()->SiblingIndex();
    if (!data || !window || i < 0 || i >= static_cast<int>(data->achievements.size())) return;
    const Achievement& a = data->achievements[i];
    LoadImages(i, window->Child("Badge"));
    qb::SetLabelText(window->Child("Name"), a.name);
    // Progress past the target (an increase of several at once) shows as the target reached.
    const int progress = std::min(qb::Store::GetInt(a.name), a.scoreToReach);
    qb::SetLabelText(window->Child("Score"), std::to_string(progress) + "/" + std::to_string(a.scoreToReach));
    qb::SetLabelText(window->Child("Description"), a.description);
}

void AchievementButton::LoadImages(int i, qb::SceneObject* achievementImage) {
    const Data* data = Initialization::data.get();
    // Checked again because this method is public and can be called with any index.
    if (!data || i < 0 || i >= static_cast<int>(data->achievements.size())) return;
    AchievementsMenu::ShowBadge(data->achievements[i], achievementImage);
}

QB_REGISTER(AchievementButton);

}  // namespace quobble
