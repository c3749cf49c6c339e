/*
 * Builds the achievements grid and draws the badges in it. Start sizes and places the list for the
 * number of achievements; LoadAchievementsMenu makes the entries on its first full pass and
 * redraws them on later ones, so progress made in between appears. Both passes go through
 * LoadImages to ShowBadge, which picks the pictures from the data and the stored progress.
 * ShowBadge is static so that the detail window can use it too.
 */
#include "economy/AchievementsMenu.h"

#include <algorithm>

#include "core/Initialization.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

void SetSprite(qb::SceneObject* o, const std::string& sprite) {
    if (auto* image = o ? o->Get<qb::Image>() : nullptr) image->SetSprite(sprite);
}

}  // namespace

void AchievementsMenu::Describe(qb::Schema<AchievementsMenu>& s) {
    s.Field("list", &AchievementsMenu::list);
    s.Message("LoadAchievementsMenu", &AchievementsMenu::LoadAchievementsMenu);
}

void AchievementsMenu::Start() {
    const Data* data = Initialization::data.get();
    if (!data || !list) return;
    // Whole division, with one more row added below: 7 achievements give rows = 2, a height of 150
    // and a y of -150.
    const int rows = static_cast<int>(data->achievements.size()) / 3;
    if (auto* rect = list->Get<qb::LayoutRect>()) rect->size.y = static_cast<float>(rows * 50 + 50);
    list->SetWorldPosition({0, -(rows + 1) * 50.0f, 0});
}

void AchievementsMenu::LoadAchievementsMenu() {
    const Data* data = Initialization::data.get();
    // The panel can be switched off in the data, and without a first child there is no template to
    // clone.
    if (!data || !data->active.achievements || !list || list->childCount() == 0) return;
    const auto& achievements = data->achievements;
    if (achievements.empty()) return;
    qb::SceneObject* first = list->Child(0);
    if (!stopInstantiate) first->name = achievements[0].name;
    LoadImages(0, first);
    for (int k = 1; k < static_cast<int>(achievements.size()); ++k) {
        qb::SceneObject* entry = nullptr;
        if (!stopInstantiate) {
            // The clone starts out as a copy of entry 0, pictures included, so LoadImages has to
            // run on it afterwards.
            entry = qb::Instantiate(*first, list);
            entry->name = achievements[k].name;
        } else {
            // Later openings find entries by position, which relies on the children keeping the
            // order in which they were made.
            entry = list->Child(k);
        }
        LoadImages(k, entry);
    }
    // Set only after the whole loop; an opening that returned early leaves it false, so the next
    // one still builds the entries.
    stopInstantiate = true;
}

void AchievementsMenu::LoadImages(int i, qb::SceneObject* achievement) {
    const Data* data = Initialization::data.get();
    if (!data || !achievement || i < 0 || i >= static_cast<int>(data->achievements.size())) return;
    const Achievement& a = data->achievements[i];
    ShowBadge(a, achievement->Child(0));
    // The caption under the badge, when the entry has one.
    if (qb::SceneObject* name = achievement->Child("Name"))
        if (auto* label = name->Get<qb::TextLabel>()) label->text = a.name;
}

void AchievementsMenu::ShowBadge(const Achievement& a, qb::SceneObject* badge) {
    if (!badge) return;
    const Data* data = Initialization::data.get();
    if (data) {
        // Star numbers outside the frames are pulled to the nearest one: with three frames, 0
        // stars gives index 0 and 5 stars gives index 2.
        const int star = std::clamp(a.stars, 1, static_cast<int>(data->sprites.achievementStars.size())) - 1;
        SetSprite(badge, data->sprites.achievementStars[star]);
    }
    // Completion is worked out from the progress each time, with no flag of its own; reaching the
    // goal exactly, 10 of 10, counts as done.
    const bool done = qb::Store::GetInt(a.name) >= a.scoreToReach;
    if (badge->childCount() > 0) SetSprite(badge->Child(0), done ? a.completed : a.active);
}

QB_REGISTER(AchievementsMenu);

}  // namespace quobble
