#pragma once

#include "scene/Component.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// Points of the current run, shown on the score label (the label on this object).
class Score : public qb::Component {
    QB_COMPONENT(Score)
public:
    static inline int score = 0;
    static inline qb::TextLabel* scoreUI = nullptr;
    static inline bool newHighscore = false;

    static void Describe(qb::Schema<Score>& s);
    void Start() override;
    void OnDestroy() override;

    static void Increase();
    static void UpdateText();
    static void CheckScore();
    static void ChangeColor();
    static int GetScore() { return score; }
};

}  // namespace quobble
