#include "StartMenu.h"

#include "economy/Wallet.h"
#include "scene/Routine.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "ui/MainMenu.h"
#include "ui/ScreenChanger.h"

namespace quobble {

namespace {
const qb::StateEntry kRestarted("restarted", [] { return StartMenu::restarted; });
const qb::StateEntry kStartGame("startGame", [] { return StartMenu::startGame; });
}  // namespace

void StartMenu::Describe(qb::Schema<StartMenu>&) {}

void StartMenu::Start() {
    object()->StartRoutine(Begin(), "Begin");
}

// Waits for the end of the first frame, so every screen and the screen changer have taken their opening pose.
qb::Routine StartMenu::Begin() {
    co_await qb::EndOfFrame();
    if (restarted) {
        ScreenChanger::ToResumeAnim();
        MainMenu::startCoins = Wallet::GetCoins();
    } else {
        ScreenChanger::ToStartAnim();
    }
}

QB_REGISTER(StartMenu);

}  // namespace quobble
