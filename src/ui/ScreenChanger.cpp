#include "ScreenChanger.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/PlayerController.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "scene/Scenes.h"
#include "scene/StateDump.h"

namespace quobble {

namespace {
// The entry holds a function, so it can be created at load time, before a ScreenChanger exists.
const qb::StateEntry kScreen("screen", [] { return std::string(ScreenChanger::ActiveScreen()); });

}  // namespace

void ScreenChanger::Describe(qb::Schema<ScreenChanger>& s) {
    s.Field("menu", &ScreenChanger::menu).Field("game", &ScreenChanger::game).Field("end", &ScreenChanger::end);
    // The transitions: each plays its clip.
    s.Message("ToStartAnim", &ScreenChanger::PlayTransition, "ToStart")
        .Message("ToGameAnim", &ScreenChanger::PlayTransition, "ToGame")
        .Message("ToResumeAnim", &ScreenChanger::PlayTransition, "ToResume")
        .Message("ToRestartAnim", &ScreenChanger::PlayTransition, "ToMenu")
        .Message("ToMenuAnim", &ScreenChanger::PlayTransition, "ToMenu")
        .Message("ToEndAnim", &ScreenChanger::PlayTransition, "ToEnd")
        .Message("ToExitAnim", &ScreenChanger::PlayTransition, "ToExit")
        .Message("ToTutorialAnim", &ScreenChanger::PlayTransition, "ToTutorial");
    // The steps, called by the clips' events.
    s.Message("ToGame", &ScreenChanger::ToGame)
        .Message("EnableControls", &PlayerController::EnableControls)
        .Message("ToEnd", &ScreenChanger::ToEnd)
        .Message("ToMenu", &Tools::RestartGame)
        .Message("ToExit", &Tools::ExitGame)
        .Message("ToTutorial", &qb::Scenes::Load, "Tutorial");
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
    // Sample applies the clip's pose to the objects, so it has to come between Play and Stop.
    anim->Sample();
    anim->Stop();
}

void ScreenChanger::PlayTransition(const char* clip) {
    if (!anim) {
        qb::Log::Warning(std::string("Screen transition '") + clip + "' asked for before the screen changer started");
        return;
    }
    qb::Log::Info(qb::Concat("Screen transition: ", clip));
    if (!anim->Play(clip) || !instance) return;
    // Shown while the clip plays, never settled: it takes input from everything beneath and gives it to nobody.
    instance->transition_.Open(clip, instance->object(), anim);
    instance->transition_.Close();
}

void ScreenChanger::ToGame() {
    if (menu) menu->SetActive(false);
    if (game) game->SetActive(true);
    PlayerController::ResetPosition();
}

void ScreenChanger::ToEnd() {
    if (game) game->SetActive(false);
    if (end) end->SetActive(true);
}

const char* ScreenChanger::ActiveScreen() {
    // The order decides when two screens are active at once: game wins over end, and end over
    // menu. Without an instance or an active screen the result is an empty string.
    if (!instance) return "";
    if (instance->game && instance->game->activeSelf()) return "game";
    if (instance->end && instance->end->activeSelf()) return "end";
    if (instance->menu && instance->menu->activeSelf()) return "menu";
    return "";
}

QB_REGISTER(ScreenChanger);

}  // namespace quobble
