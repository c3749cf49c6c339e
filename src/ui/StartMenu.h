#pragma once

#include "scene/Component.h"

namespace quobble {

// Decides how the scene begins: resume straight into the game after a restart, otherwise the start transition
// into the menu.
class StartMenu : public qb::Component {
    QB_COMPONENT(StartMenu)
public:
    static inline bool restarted = false;
    static inline bool startGame = false;

    static void Describe(qb::Schema<StartMenu>& s);
    void Start() override;

private:
    qb::Routine Begin();
};

}  // namespace quobble
