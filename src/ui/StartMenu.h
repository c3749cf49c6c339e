#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// Decides how the scene begins: resume straight into the game after a restart, otherwise the start transition
// into the menu.
class StartMenu : public qb::Component {
    QB_COMPONENT(StartMenu)
public:
    static inline qb::Shared<bool> restarted{"restarted"};
    static inline qb::Shared<bool> startGame{"startGame"};

    void Start() override;

private:
    qb::Routine Begin();
};

}  // namespace quobble
