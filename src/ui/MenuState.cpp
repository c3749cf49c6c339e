#include "MenuState.h"

#include <algorithm>

#include "anim/Clips.h"
#include "base/Log.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "ui/MainMenu.h"
#include "widgets/TransparencyGroup.h"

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
    auto* clips = object()->Get<qb::Clips>();
    if (clips)
        clips->Play(clip);
    else
        qb::Log::Warning("Menu panel '" + object()->Path() + "' has no clips for '" + clip + "'");
    open_ = open;
    if (open) {
        // A panel opened afresh takes its answer.
        SetControlsLive(true);
        layer_.Open(object()->name, object(), clips);
    } else {
        layer_.Close();
    }
    // Whether any panel is open, whichever was touched last.
    MainMenu::openMenu = !OpenPanels().empty();
}

void MenuState::SetControlsLive(bool live) {
    for (const auto& child : object()->children())
        if (auto* group = child->Get<qb::TransparencyGroup>()) group->interactable = live;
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
