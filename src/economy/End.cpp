#include "End.h"

#include <string>

#include "base/Math.h"
#include "core/Highscore.h"
#include "core/Initialization.h"
#include "core/Score.h"
#include "economy/DeadMenu.h"
#include "economy/Tools.h"
#include "economy/Wallet.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
void SetText(qb::TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void End::Describe(qb::Schema<End>& s) {
    s.Field("bonusMenu", &End::bonusMenu)
        .Field("deadMenu", &End::deadMenu)
        .Field("rewardUI", &End::rewardUI)
        .Field("scoreUI", &End::scoreUI)
        .Field("coinsUI", &End::coinsUI)
        .Field("highscoreUI", &End::highscoreUI);
}

// Runs when the end screen first shows, once per run: every run begins with a scene load.
void End::Start() {
    earnedCoins = qb::SaturatingSub(Wallet::GetCoins(), MainMenu::startCoins);
    const Data* data = Initialization::data.get();
    const int n = Tools::challengeNumber;
    if (Tools::challengeMode && data && n >= 0 && n < static_cast<int>(data->challenges.size())) {
        SetText(scoreUI, std::to_string(Tools::challengeScore));
        SetText(highscoreUI, "Reach: " + std::to_string(data->challenges[n].score));
    } else {
        SetText(scoreUI, std::to_string(Score::GetScore()));
        SetText(highscoreUI, "Best: " + std::to_string(Highscore::GetHighscore()));
    }
    SetText(coinsUI, "<color=white>Got:</color> " + std::to_string(earnedCoins));
    if (deadMenu) deadMenu->OpenMenu();
}

QB_REGISTER(End);

}  // namespace quobble
