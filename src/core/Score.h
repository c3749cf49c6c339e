#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// Points of the current run, shown on the score label (the label on this object).
class Score : public qb::Component {
    QB_COMPONENT(Score)
public:
    static inline qb::Shared<int> score{"score"};
    static inline qb::SceneRef<qb::TextLabel> scoreUI;
    static inline qb::Shared<bool> newHighscore{"newHighscore"};

    static void Describe(qb::Schema<Score>& s);
    void Start() override;

    static void Increase();
    static void UpdateText();
    static void CheckScore();
    static void ChangeColor();
    static int GetScore() { return score; }
};

}  // namespace quobble
