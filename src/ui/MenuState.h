#pragma once

#include <string>
#include <vector>

#include "scene/Component.h"

namespace quobble {

// A menu panel: opens and closes with the grow and shrink clips of its own clip player.
class MenuState : public qb::Component {
    QB_COMPONENT(MenuState)
public:
    static void Describe(qb::Schema<MenuState>& s);
    void Awake() override;
    void OnDestroy() override;

    // The panel's grow and shrink clips; the reward pop-ups' own clips are reached by their message names.
    void OpenMenu() { Play("MenuGrow", true); }
    void CloseMenu() { Play("MenuShrink", false); }
    void Play(const char* clip, bool open);

    bool isOpen() const { return open_; }
    // Names of the panels that are open now, for the state dump.
    static std::vector<std::string> OpenPanels();

private:
    bool open_ = false;
    static inline std::vector<MenuState*> panels_;  // every created panel, in creation order
};

}  // namespace quobble
