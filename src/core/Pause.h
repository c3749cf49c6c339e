#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace quobble {

class MenuState;
class GameMusic;

// Freezes and resumes a run from the back key and the pause panel.
class Pause : public qb::Component {
    QB_COMPONENT(Pause)
public:
    static inline qb::Shared<bool> pauseGame{"pauseGame"};
    static inline qb::SceneRef<Pause> instance;

    static void Describe(qb::Schema<Pause>& s);
    void Awake() override;
    void Start() override;
    void Update() override;

    void PauseGame();
    void ResumeGame();
    // The run ended under the pause (a continue offer that ran out): the pause, and its music, end with it.
    void EndWithRun();
    static bool isPaused() { return pauseGame; }

    MenuState* pause = nullptr;
    GameMusic* music = nullptr;
    bool pauseActive = false;
};

}  // namespace quobble
