#include "AchievementUnlocked.h"

#include <string>

#include "anim/Clips.h"
#include "base/Log.h"
#include "core/Initialization.h"
#include "economy/Rewards.h"
#include "scene/SceneObject.h"
#include "ui/GameSounds.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
constexpr const char* kClip = "ShowAchievementUnlocked";
constexpr const char* kBriefClip = "ShowAchievementUnlockedBrief";
}  // namespace

void AchievementUnlocked::Describe(qb::Schema<AchievementUnlocked>& s) {
    s.Message("ShowNext", &AchievementUnlocked::ShowNext);
}

void AchievementUnlocked::Start() {
    achievementPanel = object();
}

void AchievementUnlocked::ShowAchievementUnlocked(int i) {
    AchievementUnlocked* popup = achievementPanel ? achievementPanel->Get<AchievementUnlocked>() : nullptr;
    if (!popup) return;  // a scene without the pop-up (the tutorial)
    // Two achievements reached together (one large coin gain) are shown one after the other, not over each other.
    if (popup->Showing() || Covered()) {
        popup->waiting_.push_back({i, ScreenChanger::ActiveScreen()});
        return;
    }
    popup->Show(i);
}

void AchievementUnlocked::Update() {
    if (!waiting_.empty() && !Showing() && !Covered()) ShowNext();
}

void AchievementUnlocked::ShowNext() {
    while (!waiting_.empty() && waiting_.front().screen != ScreenChanger::ActiveScreen())
        waiting_.pop_front();
    if (waiting_.empty() || Covered()) return;
    const int i = waiting_.front().achievement;
    waiting_.pop_front();
    Show(i);
}

bool AchievementUnlocked::Showing() const {
    const auto* clips = object()->Get<qb::Clips>();
    return clips && (clips->IsPlaying(kClip) || clips->IsPlaying(kBriefClip));
}

bool AchievementUnlocked::Covered() {
    return Rewards::rewardStates && Rewards::rewardStates->isOpen();
}

void AchievementUnlocked::Show(int i) {
    const Data* data = Initialization::data.get();
    if (!data || i < 0 || i >= static_cast<int>(data->achievements.size())) return;
    const Achievement& a = data->achievements[i];
    if (qb::SceneObject* badge = object()->Child("Badge")) {
        const auto& stars = data->sprites.achievementStars;
        if (auto* image = badge->Get<qb::Image>()) {
            if (a.stars >= 1 && a.stars <= static_cast<int>(stars.size()))
                image->SetSprite(stars[a.stars - 1]);
            else
                qb::Log::Warning("Achievement \"" + a.name + "\" has " + std::to_string(a.stars) +
                                 " stars; its badge keeps the frame it had");
        }
        if (qb::SceneObject* inner = badge->Child("Image"))
            if (auto* image = inner->Get<qb::Image>()) image->SetSprite(a.completed);
    }
    if (qb::SceneObject* description = object()->Child("Description"))
        if (auto* label = description->Get<qb::TextLabel>()) label->text = a.name;
    GameSounds::Play(data->sounds.reward);
    if (auto* clips = object()->Get<qb::Clips>())
        clips->Play(!waiting_.empty() && clips->HasClip(kBriefClip) ? kBriefClip : kClip);
}

QB_REGISTER(AchievementUnlocked);

}  // namespace quobble
