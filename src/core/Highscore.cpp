/*
 * Keeps the best score in one shared integer and shows it on a shared label. Start fills both,
 * taking the number from the store; after that Increase changes only memory and label until
 * SaveHighscore writes the number back. In challenge mode the label shows the target of the chosen
 * challenge instead.
 */
#include "Highscore.h"

#include <string>

#include "base/Log.h"
#include "core/Initialization.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "widgets/TextLabel.h"

namespace quobble {

void Highscore::Describe(qb::Schema<Highscore>& s) {
    s.Field("highscoreUI", &Highscore::label);
    s.Message("UpdateText", &Highscore::UpdateText).Message("SaveHighscore", &Highscore::SaveHighscore);
}

void Highscore::Start() {
    // With -1 meaning not loaded, GetHighscore below reads the store instead of returning the
    // number already in memory.
    highscore = -1;
    highscoreUI = label ? label : object()->Get<qb::TextLabel>();
    highscore = GetHighscore();
    UpdateText();
}

void Highscore::UpdateText() {
    if (!highscoreUI) return;
    if (!Tools::challengeMode) {
        highscoreUI->text = "TOP: " + std::to_string(highscore);
        return;
    }
    const auto& data = Initialization::data;
    const int n = Tools::challengeNumber;
    // With three challenges, numbers 0 to 2 pass; otherwise the label keeps its previous text.
    if (!data || n < 0 || n >= static_cast<int>(data->challenges.size())) {
        qb::Log::Warning("Highscore: no challenge " + std::to_string(n) + " in the record");
        return;
    }
    highscoreUI->text = "REACH: " + std::to_string(data->challenges[n].score);
}

void Highscore::Increase(int score) {
    highscore = score;
    UpdateText();
}

void Highscore::SaveHighscore() {
    qb::Store::SetInt("Highscore", highscore);
}

int Highscore::GetHighscore() {
    return highscore != -1 ? highscore : qb::Store::GetInt("Highscore");
}

QB_REGISTER(Highscore);

}  // namespace quobble
