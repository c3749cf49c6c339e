#pragma once

#include "base/Math.h"
#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace qb {
class SceneObject;
class TextLabel;
}  // namespace qb
namespace quobble {

class MenuState;

// Decides what happens between the start of a run and its end: full spawning at the start, the continue offer
// after the first crash, and the end of the run.
class Game : public qb::Component {
    QB_COMPONENT(Game)
public:
    static inline qb::Shared<bool> firstDeath{"firstDeath", true};
    static inline qb::Shared<bool> continueGame{"continueGame"};
    static inline qb::SceneRef<Game> instance;

    static void Describe(qb::Schema<Game>& s);
    void Awake() override;
    void Update() override;

    void StartGame();
    static void Dead();
    static void Continue();
    static void End();
    static qb::Routine Countdown(int i);
    void ContinueGame();
    qb::Routine CheckAdState();
    void Restart();

    MenuState* continueMenu = nullptr;
    qb::TextLabel* countUI = nullptr;
    qb::SceneObject* heart = nullptr;
    qb::Vec2 startScale{1, 1}, endScale{1, 0};
    float journey = 1;
    bool stopAnimation = false;
    bool deathHandled = false;  // this run's death was dealt with
    bool ended = false;         // this run's end transition has started

private:
    // A video that did not come (or was closed early) gives the offer back: its countdown goes on from where the
    // tap on Continue stopped it.
    void ResumeOffer();
    // The offer's controls off (and shown so) while it has its answer or waits on one, on again when it is open.
    void HoldOffer(bool held);

    int secondsLeft_ = 0;  // the count the offer's countdown shows
    int videoTicket_ = 0;  // the continue's rewarded-video request
};

}  // namespace quobble
