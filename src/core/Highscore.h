#pragma once

#include "scene/Component.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// The best score: in memory while a run raises it, stored under "Highscore" when the end menu saves it.
class Highscore : public qb::Component {
    QB_COMPONENT(Highscore)
public:
    static inline int highscore = -1;
    static inline qb::TextLabel* highscoreUI = nullptr;

    static void Describe(qb::Schema<Highscore>& s);
    void Start() override;
    void OnDestroy() override;

    static void UpdateText();
    static void Increase(int score);
    static void SaveHighscore();
    static int GetHighscore();
};

}  // namespace quobble
