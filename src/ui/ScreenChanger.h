#pragma once

#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "widgets/Layer.h"

namespace qb {
class Clips;
class SceneObject;
}  // namespace qb

namespace quobble {

// Moves between the menu, game and end screens by playing the transition clips; the clips' end events call the
// step operations. A transition is a layer over everything that came before it for as long as its clip plays: no
// tap, swipe or key reaches the screens it moves.
class ScreenChanger : public qb::Component {
    QB_COMPONENT(ScreenChanger)
public:
    static inline qb::SceneRef<qb::Clips> anim;
    static inline qb::SceneRef<ScreenChanger> instance;

    static void Describe(qb::Schema<ScreenChanger>& s);
    void Awake() override;
    void Start() override;

    // The transitions other classes start; the controls reach every transition by its message name.
    static void ToStartAnim() { PlayTransition("ToStart"); }
    static void ToResumeAnim() { PlayTransition("ToResume"); }
    static void ToRestartAnim() { PlayTransition("ToMenu"); }
    static void ToEndAnim() { PlayTransition("ToEnd"); }
    static void PlayTransition(const char* clip);

    void ToGame();
    void ToEnd();

    // "menu", "game" or "end": the screen object that is active.
    static const char* ActiveScreen();

    qb::SceneObject* menu = nullptr;
    qb::SceneObject* game = nullptr;
    qb::SceneObject* end = nullptr;

private:
    qb::Layer transition_;
};

}  // namespace quobble
