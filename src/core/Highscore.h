#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// The best score: in memory while a run raises it, stored under "Highscore" when the end menu saves it.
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
};

}  // namespace quobble
