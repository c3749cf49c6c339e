#include "ui/ExitMenu.h"

#include "base/Log.h"

namespace quobble {

void ExitMenu::Describe(qb::Schema<ExitMenu>& s) {
    s.Message("OpenMenu", &ExitMenu::OpenMenu);
}

void ExitMenu::OpenMenu() {
    qb::Log::Info("Exit menu: no exit dialog in this scene yet");
}

QB_REGISTER(ExitMenu);

}  // namespace quobble
