/*
 * Counts the points of a run and passes each one on. Start sets the count up for a new or a
 * continued run and finds the label; after that each Increase adds a point, redraws the label,
 * tests the record and then advances the achievements and challenges listed by name. The count,
 * label and record flag are static, so callers need no Score object.
 */
#include "Score.h"

#include <string>

#include "base/Math.h"
#include "core/Game.h"
#include "core/Highscore.h"
#include "economy/Tools.h"
#include "scene/SceneObject.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
constexpr qb::Color kCompletedColor{1, 0.92156863f, 0.015686275f, 1};
}

void Score::Describe(qb::Schema<Score>& s) {
    s.Message("UpdateText", &Score::UpdateText).Message("ChangeColor", &Score::ChangeColor);
}

void Score::Start() {
    // A continued run comes back through a scene reload and keeps its points; the reload read the stored best, which
    // the kept points may already have passed.
    const bool continued = Game::continueGame;
    if (continued)
        Game::continueGame = false;
    else
        score = 0;
    scoreUI = object()->Get<qb::TextLabel>();
    UpdateText();
    if (continued) CheckScore();
}

void Score::Increase() {
    // Saturating, so at the largest int the score stays there instead of overflowing.
    score = qb::SaturatingAdd(score, 1);
    UpdateText();
    CheckScore();
    Tools::AchievementIncrease("First Ride!");
    Tools::AchievementIncrease("More and More!");
    Tools::AchievementIncrease("Around The World!");
    Tools::ChallengeIncrease("Great Driver!");
    Tools::ChallengeIncrease("No Need To Rush!");
    Tools::ChallengeIncrease("Stick To The Rules!");
}

void Score::UpdateText() {
    if (!scoreUI) return;
    // A challenge run shows its own count here, while score still goes up underneath and still
    // counts for the record.
    scoreUI->text = std::to_string(Tools::challengeMode ? Tools::challengeScore : score);
}

void Score::CheckScore() {
    // Strictly greater: with a best of 10, a score of 10 changes nothing and 11 sets the record.
    if (Highscore::highscore < score) {
        Highscore::Increase(score);
        newHighscore = true;
    }
}

void Score::ChangeColor() {
    if (scoreUI) scoreUI->color = kCompletedColor;
}

QB_REGISTER(Score);

}  // namespace quobble
