#include "MenuState.h"

#include <algorithm>

#include "anim/Clips.h"
#include "base/Log.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "ui/MainMenu.h"

namespace quobble {

namespace {
const qb::StateEntry kOpenPanels("openPanels", [] { return MenuState::OpenPanels(); });
}

void MenuState::Describe(qb::Schema<MenuState>& s) {
    s.Message("OpenMenu", &MenuState::OpenMenu)
        .Message("CloseMenu", &MenuState::CloseMenu)
        .Message("OpenMenuRewardOnly", &MenuState::OpenMenuRewardOnly)
        .Message("CloseMenuRewardsOnly", &MenuState::CloseMenuRewardsOnly)
        .Message("OpenMenuRewardAndGems", &MenuState::OpenMenuRewardAndGems)
        .Message("CloseMenuRewardsAndGems", &MenuState::CloseMenuRewardsAndGems)
        .Message("OpenMenuGemsOnly", &MenuState::OpenMenuGemsOnly)
        .Message("CloseMenuGemsOnly", &MenuState::CloseMenuGemsOnly);
}

void MenuState::Awake() {
    panels_.push_back(this);
}

void MenuState::OnDestroy() {
    std::erase(panels_, this);
}

void MenuState::OpenMenu() {
    Play("MenuGrow", true);
}
void MenuState::CloseMenu() {
    Play("MenuShrink", false);
}
void MenuState::OpenMenuRewardOnly() {
    Play("RewardGrow", true);
}
void MenuState::CloseMenuRewardsOnly() {
    Play("RewardOnlyShrink", false);
}
void MenuState::OpenMenuRewardAndGems() {
    Play("GemsAndRGrow", true);
}
void MenuState::CloseMenuRewardsAndGems() {
    Play("GemsAndRShrink", false);
}
void MenuState::OpenMenuGemsOnly() {
    Play("GemsGrow", true);
}
void MenuState::CloseMenuGemsOnly() {
    Play("GemsShrink", false);
}

void MenuState::Play(const char* clip, bool open) {
    if (auto* clips = object()->Get<qb::Clips>())
        clips->Play(clip);
    else
        qb::Log::Warning("Menu panel '" + object()->Path() + "' has no clips for '" + clip + "'");
    open_ = open;
    // The flag follows the last panel touched, not the set of open panels: the back key reads it that way.
    MainMenu::openMenu = open;
}

// Panels under a screen that is switched off are not counted: nobody sees them.
std::vector<std::string> MenuState::OpenPanels() {
    std::vector<std::string> names;
    for (MenuState* p : panels_)
        if (p->open_ && !p->object()->IsDestroyed() && p->object()->ActiveInHierarchy())
            names.push_back(p->object()->name);
    return names;
}

QB_REGISTER(MenuState);

}  // namespace quobble
