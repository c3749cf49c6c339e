#pragma once

#include <string>

#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// The one sound-effect player: every one-shot sound of the game goes through Play.
class GameSounds : public qb::Component {
    QB_COMPONENT(GameSounds)
public:
    static inline qb::Shared<float> volume{qb::Unlisted("GameSounds.volume"), 1};

    static void Describe(qb::Schema<GameSounds>& s);
    static void Play(const std::string& clip);
    static void ChangeVolume(float value);
    void ButtonClicked();
};

}  // namespace quobble
