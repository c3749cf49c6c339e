#pragma once

#include <string>
#include <vector>

#include "scene/Component.h"
#include "widgets/Layer.h"

namespace quobble {

// A menu panel: opens and closes with the grow and shrink clips of its own clip player, and is a layer over the
// screen while it shows, so it alone takes the input once it has grown.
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

    // An offer that has its answer, or waits on one (a video playing, a countdown run out), takes no more taps:
    // false turns the controls of its windows (the transparency groups right under the panel) off, and they show
    // so; true turns them on again.
    void SetControlsLive(bool live);

    bool isOpen() const { return open_; }
    // Names of the panels that are open now, for the state dump.
    static std::vector<std::string> OpenPanels();

private:
    bool open_ = false;
    qb::Layer layer_;
    static inline std::vector<MenuState*> panels_;  // every created panel, in creation order
};

}  // namespace quobble
