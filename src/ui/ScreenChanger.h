#pragma once

#include "scene/Component.h"

namespace qb {
class Clips;
class SceneObject;
}  // namespace qb

namespace quobble {

// Moves between the menu, game and end screens by playing the transition clips; the clips' end events call the
// step operations.
class ScreenChanger : public qb::Component {
    QB_COMPONENT(ScreenChanger)
public:
    static inline qb::Clips* anim = nullptr;
    static inline ScreenChanger* instance = nullptr;

    static void Describe(qb::Schema<ScreenChanger>& s);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ToStartAnim();
    void ToGameAnim();
    static void ToResumeAnim();
    static void ToRestartAnim();
    void ToMenuAnim();
    static void ToEndAnim();
    void ToExitAnim();
    void ToTutorialAnim();

    void ToGame();
    void EnableControls();
    void ToEnd();
    void ToMenu();
    void ToExit();
    void ToTutorial();

    // "menu", "game" or "end": the screen object that is active.
    static const char* ActiveScreen();

    qb::SceneObject* menu = nullptr;
    qb::SceneObject* game = nullptr;
    qb::SceneObject* end = nullptr;
};

}  // namespace quobble
