#include "ChallengesCompleted.h"

#include <string>

#include "anim/Clips.h"
#include "core/Initialization.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
void SetText(qb::SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->Get<qb::TextLabel>() : nullptr) label->text = text;
}
}  // namespace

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
    if (auto* clips = panel->Get<qb::Clips>()) clips->Play("MenuGrow");
}

QB_REGISTER(ChallengesCompleted);

}  // namespace quobble
