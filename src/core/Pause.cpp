#include "Pause.h"

#include "core/GameLog.h"
#include "core/PlayerController.h"
#include "input/Input.h"
#include "record/RunLog.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "ui/GameMusic.h"
#include "ui/MenuState.h"
#include "widgets/InputField.h"
#include "widgets/LayerStack.h"

namespace quobble {

namespace {

// Backspace also deletes typed text; while a field is being edited it is not a back key.
bool EditingText() {
    qb::Scene* scene = qb::Scene::Active();
    if (!scene) return false;
    // The lambda receives itself as an argument, since it has no name of its own to recurse
    // through. An inactive object ends its branch, so fields on hidden panels never count.
    auto visit = [](auto&& self, const qb::SceneObject* o) -> bool {
        if (!o->ActiveInHierarchy()) return false;
        if (auto* field = o->Get<qb::InputField>(); field && field->focused) return true;
        for (auto& c : o->children())
            if (self(self, c.get())) return true;
        return false;
    };
    for (auto& root : scene->roots())
        if (visit(visit, root.get())) return true;
    return false;
}

bool BackKeyDown() {
    if (qb::Input::GetBackKeyDown()) return true;
    return qb::Input::GetKeyDown(qb::Key::Backspace) && !EditingText();
}

}  // namespace

void Pause::Describe(qb::Schema<Pause>& s) {
    s.Field("pause", &Pause::pause)
        .Field("music", &Pause::music)
        .Message("PauseGame", &Pause::PauseGame)
        .Message("ResumeGame", &Pause::ResumeGame);
}

void Pause::Awake() {
    instance = this;
}

void Pause::Start() {
    pauseActive = false;
}

void Pause::Update() {
    // The back key pauses only the running road: over a panel, an offer, a video or a transition it does nothing.
    if (pauseActive || !BackKeyDown() || !qb::LayerStack::ScreenTakesInput()) return;
    PauseGame();
    GameLog::Tagged("Pause", "Pause Game(Android).");
}

void Pause::PauseGame() {
    if (pause) pause->OpenMenu();
    if (music) music->StartPauseMusic();
    pauseActive = true;
    pauseGame = true;
    qb::RunLog::Note("pause");
    PlayerController::StopSpeed();
}

void Pause::ResumeGame() {
    if (pause) pause->CloseMenu();
    if (music) music->StartGameMusic();
    pauseActive = false;
    pauseGame = false;
    qb::RunLog::Note("resume");
    // A crashed vehicle stays where it crashed: ResetSpeed leaves a wreck still.
    if (PlayerController* player = PlayerController::playerController) player->ResetSpeed();
}

void Pause::EndWithRun() {
    if (!pauseActive && !pauseGame) return;
    if (pause) pause->CloseMenu();
    if (music) music->StartGameMusic();
    pauseActive = false;
    pauseGame = false;
}

QB_REGISTER(Pause);

}  // namespace quobble
