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
    s.Message("OpenMenu", &MenuState::Play, "MenuGrow", true)
        .Message("CloseMenu", &MenuState::Play, "MenuShrink", false)
        .Message("OpenMenuRewardOnly", &MenuState::Play, "RewardGrow", true)
        .Message("CloseMenuRewardsOnly", &MenuState::Play, "RewardOnlyShrink", false)
        .Message("OpenMenuRewardAndGems", &MenuState::Play, "GemsAndRGrow", true)
        .Message("CloseMenuRewardsAndGems", &MenuState::Play, "GemsAndRShrink", false)
        .Message("OpenMenuGemsOnly", &MenuState::Play, "GemsGrow", true)
        .Message("CloseMenuGemsOnly", &MenuState::Play, "GemsShrink", false);
}

void MenuState::Awake() {
    panels_.push_back(this);
}

void MenuState::OnDestroy() {
    std::erase(panels_, this);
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
