#pragma once

#include <string>

#include "scene/Component.h"

namespace quobble {

// The one music player of the scene: menu, run and pause music, each change a fade-out of the old clip and a
// fade-in of the new one.
class GameMusic : public qb::Component {
    QB_COMPONENT(GameMusic)
public:
    static void Describe(qb::Schema<GameMusic>& s);
    void Start() override;

    void StartMenuMusic();
    void StartGameMusic();
    void StartPauseMusic();
    void StopMusic();
    void Loop();
    // loop: the new clip repeats; followUp: the next run song is scheduled by the new clip's length.
    qb::Routine ChangeMusic(float speed, float maxVolume, std::string music, bool change, bool loop = true,
                            bool followUp = false);
    static void ChangeVolume(float value);

    int n = 0;
    float speed = 0.2f;

private:
    void FadeTo(const std::string& music, bool change, bool loop = true, bool followUp = false);
};

}  // namespace quobble
