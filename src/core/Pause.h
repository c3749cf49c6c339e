#pragma once

#include "scene/Component.h"

namespace quobble {

class MenuState;
class GameMusic;

// Freezes and resumes a run from the back key and the pause panel.
class Pause : public qb::Component {
    QB_COMPONENT(Pause)
public:
    static inline bool pauseGame = false;
    static inline Pause* instance = nullptr;

    static void Describe(qb::Schema<Pause>& s);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PauseGame();
    void ResumeGame();
    static bool isPaused() { return pauseGame; }

    MenuState* pause = nullptr;
    GameMusic* music = nullptr;
    bool pauseActive = false;
};

}  // namespace quobble
