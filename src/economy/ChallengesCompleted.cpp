#include "ChallengesCompleted.h"

#include <string>

#include "anim/Clips.h"
#include "core/Game.h"
#include "core/Initialization.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "ui/MenuState.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
void SetText(qb::SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->Get<qb::TextLabel>() : nullptr) label->text = text;
}
}  // namespace

void ChallengesCompleted::Describe(qb::Schema<ChallengesCompleted>& s) {
    s.Message("Close", &ChallengesCompleted::Close);
}

void ChallengesCompleted::Start() {
    panel = object();
    window = object()->Child(1);
}

void ChallengesCompleted::ShowChallengePanel(int i) {
    const Data* data = Initialization::data.get();
    if (!data || i < 0 || i >= static_cast<int>(data->challenges.size())) {
        Tools::DisplayLog("Challenges", "No challenge " + std::to_string(i) + " to show as completed");
        return;
    }
    const Challenge& c = data->challenges[i];
    Tools::DisplayLog("Challenges", "Showing completed challenge \"" + c.name + "\"");
    if (!panel) return;
    if (window) {
        SetText(window->Find("Background/Name"), c.name);
        SetText(window->Find("Background/Description"), c.description);
        if (qb::SceneObject* image = window->Find("Image Background/Image"))
            if (auto* img = image->Get<qb::Image>()) img->SetSprite(c.image);
    }
    // A menu panel opening: its grow clip, and the open flag the back key reads.
    if (auto* menu = panel->Get<MenuState>())
        menu->OpenMenu();
    else if (auto* clips = panel->Get<qb::Clips>())
        clips->Play("MenuGrow");
}

void ChallengesCompleted::Close() {
    if (auto* menu = object()->Get<MenuState>()) menu->CloseMenu();
    // The run was waiting on this panel: it ends now, on the end screen with the challenge's count.
    Game::End();
}

QB_REGISTER(ChallengesCompleted);

}  // namespace quobble
