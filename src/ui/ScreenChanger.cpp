#include "ScreenChanger.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "core/PlayerController.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"

namespace quobble {

namespace {
const qb::StateEntry kScreen("screen", [] { return std::string(ScreenChanger::ActiveScreen()); });

void PlayTransition(const char* clip) {
    if (!ScreenChanger::anim) {
        qb::Log::Warning(std::string("Screen transition '") + clip + "' asked for before the screen changer started");
        return;
    }
    ScreenChanger::anim->Play(clip);
}
}  // namespace

void ScreenChanger::Describe(qb::Schema<ScreenChanger>& s) {
    s.Field("menu", &ScreenChanger::menu).Field("game", &ScreenChanger::game).Field("end", &ScreenChanger::end);
    s.Message("ToStartAnim", &ScreenChanger::ToStartAnim)
        .Message("ToGameAnim", &ScreenChanger::ToGameAnim)
        .Message("ToResumeAnim", &ScreenChanger::ToResumeAnim)
        .Message("ToRestartAnim", &ScreenChanger::ToRestartAnim)
        .Message("ToMenuAnim", &ScreenChanger::ToMenuAnim)
        .Message("ToEndAnim", &ScreenChanger::ToEndAnim)
        .Message("ToExitAnim", &ScreenChanger::ToExitAnim)
        .Message("ToTutorialAnim", &ScreenChanger::ToTutorialAnim);
    s.Message("ToGame", &ScreenChanger::ToGame)
        .Message("EnableControls", &ScreenChanger::EnableControls)
        .Message("ToEnd", &ScreenChanger::ToEnd)
        .Message("ToMenu", &ScreenChanger::ToMenu)
        .Message("ToExit", &ScreenChanger::ToExit)
        .Message("ToTutorial", &ScreenChanger::ToTutorial);
}

void ScreenChanger::Awake() {
    instance = this;
}

void ScreenChanger::Start() {
    anim = object()->Get<qb::Clips>();
    if (!anim) {
        qb::Log::Warning("Screen changer '" + object()->Path() + "' has no clips");
        return;
    }
    // Show the opening pose now without running the clip: whoever decides how the scene begins plays it.
    anim->Play("ToStart");
    anim->Sample();
    anim->Stop();
}

void ScreenChanger::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (anim && anim->object() == object()) anim = nullptr;
}

void ScreenChanger::ToStartAnim() {
    PlayTransition("ToStart");
}
void ScreenChanger::ToGameAnim() {
    PlayTransition("ToGame");
}
void ScreenChanger::ToResumeAnim() {
    PlayTransition("ToResume");
}
void ScreenChanger::ToRestartAnim() {
    PlayTransition("ToMenu");
}
void ScreenChanger::ToMenuAnim() {
    PlayTransition("ToMenu");
}
void ScreenChanger::ToEndAnim() {
    PlayTransition("ToEnd");
}
void ScreenChanger::ToExitAnim() {
    PlayTransition("ToExit");
}
void ScreenChanger::ToTutorialAnim() {
    PlayTransition("ToTutorial");
}

void ScreenChanger::ToGame() {
    if (menu) menu->SetActive(false);
    if (game) game->SetActive(true);
    PlayerController::ResetPosition();
}

void ScreenChanger::EnableControls() {
    PlayerController::EnableControls();
}

void ScreenChanger::ToEnd() {
    if (game) game->SetActive(false);
    if (end) end->SetActive(true);
}

void ScreenChanger::ToMenu() {
    Tools::RestartGame();
}

void ScreenChanger::ToExit() {
    Tools::ExitGame();
}

void ScreenChanger::ToTutorial() {
    qb::Scenes::Load("Tutorial");
}

const char* ScreenChanger::ActiveScreen() {
    if (!instance) return "";
    if (instance->game && instance->game->activeSelf()) return "game";
    if (instance->end && instance->end->activeSelf()) return "end";
    if (instance->menu && instance->menu->activeSelf()) return "menu";
    return "";
}

QB_REGISTER(ScreenChanger);

}  // namespace quobble
