#include "economy/ChallengesMenu.h"

#include <string>

#include "core/Highscore.h"
#include "core/Initialization.h"
#include "economy/Rewards.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/MainMenu.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {

// The one range check for the methods below: null stands for missing data or an index outside the
// list. The pointer leads into the loaded data and is not owned.
const Challenge* ChallengeAt(int i) {
    const Data* data = Initialization::data.get();
    if (!data || i < 0 || i >= static_cast<int>(data->challenges.size())) return nullptr;
    return &data->challenges[i];
}

}  // namespace

void ChallengesMenu::Describe(qb::Schema<ChallengesMenu>& s) {
    s.Field("list", &ChallengesMenu::list);
    s.Message("LoadData", &ChallengesMenu::LoadData)
        .Message("Reward", &ChallengesMenu::Reward)
        .Message("StartChallenge", &ChallengesMenu::StartChallenge)
        .Message("PressPlay", &ChallengesMenu::PressPlay);
}

void ChallengesMenu::Awake() {
    instance = this;
}

void ChallengesMenu::Start() {
    const Data* data = Initialization::data.get();
    if (!data || !list) return;
    const int count = static_cast<int>(data->challenges.size());
    // Room for one row more than there are challenges, at 40 a row: 5 challenges give a height of
    // 240 and a y of -240.
    if (auto* rect = list->Get<qb::LayoutRect>()) rect->size.y = static_cast<float>(count * 40 + 40);
    list->localPosition = {0, -(count + 1) * 40.0, 0};
    LoadData();
}

void ChallengesMenu::LoadData() {
    const Data* data = Initialization::data.get();
    // There is no guard against a second call, which would clone another set of rows; Start makes
    // the call for the scene.
    if (!data || !data->active.challenges || !list || list->childCount() == 0 || data->challenges.empty()) return;
    qb::SceneObject* first = list->Child(0);
    first->name = data->challenges[0].name;
    for (int k = 1; k < static_cast<int>(data->challenges.size()); ++k) {
        qb::SceneObject* row = qb::Instantiate(*first, list);
        row->name = data->challenges[k].name;
        LoadInformation(k, row);
    }
    // The template is filled last on purpose. LoadInformation may disable its reward button, and
    // rows cloned after that would inherit the disabled button, which the early return for
    // uncompleted challenges never sets again.
    LoadInformation(0, first);
}

void ChallengesMenu::LoadInformation(int i, qb::SceneObject* challenge) {
    const Challenge* c = ChallengeAt(i);
    const Data* data = Initialization::data.get();
    if (!c || !challenge) return;
    qb::SetImageSprite(challenge->Child("Image"), c->image);
    qb::SetLabelText(challenge->Child("Name"), c->name);
    qb::SceneObject* state = challenge->Child("State");
    qb::SetImageSprite(state, data->sprites.challengeActive);
    if (qb::Store::GetInt(c->name) != 1) return;
    const bool rewardDue = c->giveReward && qb::Store::GetInt(c->name + "Reward") != 1;
    qb::SetImageSprite(state, rewardDue ? data->sprites.challengeReward : data->sprites.challengeComplete);
    if (auto* button = state ? state->Get<qb::Button>() : nullptr) button->interactable = rewardDue;
}

void ChallengesMenu::Reward() {
    const int i = Tools::challengeNumber;
    const Challenge* c = ChallengeAt(i);
    if (!c) return;
    // The button is only enabled while the reward is due; a second press in the same frame pays nothing more.
    if (qb::Store::GetInt(c->name) != 1 || !c->giveReward || qb::Store::GetInt(c->name + "Reward") == 1) return;
    // The pending reward and its "paid" mark: one action, one commit.
    qb::Store::Transaction reward;
    Rewards::ShowReward(c->reward);
    qb::Store::SetInt(c->name + "Reward", 1);
    Tools::DisplayLog("Challenges", "Reward of \"" + c->name + "\" shown: " + std::to_string(c->reward));
    if (list) LoadInformation(i, list->Child(i));
}

void ChallengesMenu::StartChallenge() {
    // The mode stays on after this call; the score label, for one, shows the challenge's count
    // while it is set.
    Tools::challengeMode = true;
    Highscore::UpdateText();
    if (const Challenge* c = ChallengeAt(Tools::challengeNumber))
        Tools::DisplayLog("Challenges", "Challenge \"" + c->name + "\" started");
}

void ChallengesMenu::PressPlay() {
    qb::SceneObject* play = MainMenu::instance ? MainMenu::instance->play : nullptr;
    // Clicking the real button runs whatever listens to it, so a challenge run needs no start
    // sequence of its own.
    if (auto* button = play ? play->Get<qb::Button>() : nullptr)
        button->Click();
    else
        Tools::DisplayLog("Challenges", "No play button to start the challenge with");
}

QB_REGISTER(ChallengesMenu);

}  // namespace quobble
