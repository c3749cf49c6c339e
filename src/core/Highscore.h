#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// The best score: in memory while a run raises it, stored under "Highscore" when the end menu saves it. The
// component sits on the start-up object, so the stored best is read at every scene load, before any screen shows
// it; it shows it on the best-score label the scene names (or, without one, the label on its own object).
class Highscore : public qb::Component {
    QB_COMPONENT(Highscore)
public:
    static inline qb::Shared<int> highscore{"highscore", -1};
    static inline qb::SceneRef<qb::TextLabel> highscoreUI;

    static void Describe(qb::Schema<Highscore>& s);
    void Start() override;

    static void UpdateText();
    static void Increase(int score);
    static void SaveHighscore();
    static int GetHighscore();

    qb::TextLabel* label = nullptr;
};

}  // namespace quobble
