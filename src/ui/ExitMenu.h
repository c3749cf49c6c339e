#pragma once

#include "scene/Component.h"

namespace quobble {

// What the back key opens in the main menu. The exit and rating dialogs are not in the scene yet: opening says so in
// the log and leaves the menu as it is.
class ExitMenu : public qb::Component {
    QB_COMPONENT(ExitMenu)
public:
    static void Describe(qb::Schema<ExitMenu>& s);
    void OpenMenu();
};

}  // namespace quobble
