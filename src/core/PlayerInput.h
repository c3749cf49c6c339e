#pragma once

#include "base/Math.h"
#include "scene/Event.h"
#include "scene/Shared.h"

namespace qb {
class Button;
}

namespace quobble {

class PlayerController;

// The steering of the vehicle: swipes on the touch screen and the desktop keys, or, when the settings turn the
// on-screen buttons on, clicks of the tagged "Left", "Right" and "Jump" buttons, which it slides in and out. Every
// gesture reaches the vehicle as Up, Down or Jump.
class PlayerInput {
public:
    explicit PlayerInput(PlayerController& vehicle) : vehicle_(vehicle) {}
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    // At the vehicle's start: the swipe threshold and the scene's buttons.
    void FindButtons();
    void ResetButtons();
    // The buttons live in the scene and may outlive the vehicle: this leaves none of its handlers behind.
    void Detach();
    // Follows the settings' button switch.
    void FollowSetting();
    // Every frame, before ReadGestures: a touch that goes down starts unseen, so a swipe never takes its start point
    // from an earlier touch.
    void NoteNewTouch();
    // Reads this frame's touch and keys; the caller knows the vehicle may steer now.
    void ReadGestures();
    // Slides the buttons in or out to match the switch; the jump button stays put during a jump.
    void ShowButtons(bool jumping);

    bool jumpBool = false;  // the on-screen buttons replace swiping
    bool buttonsActive = false;
    qb::Vec3 fp, lp;  // the swipe's first and last point
    float dragDistance = 0;
    qb::Button* jumpButton = nullptr;
    qb::Button* leftButton = nullptr;
    qb::Button* rightButton = nullptr;

private:
    static inline qb::Shared<bool> jumpButtonPlayed{qb::Unlisted("PlayerInput.jumpButtonPlayed")};

    void ReadTouch();
    void ReadKeys();
    void EvaluateSwipe();
    void Steer(void (PlayerController::*move)());
    void ShowMovementButtons(bool show);
    void ShowJumpButton(bool show);

    PlayerController& vehicle_;
    bool touchBegan_ = false;  // the current touch's start was read as a swipe start
    // Click listeners attached while the on-screen buttons are shown; 0 when none.
    qb::Event::ListenerId leftListener_ = 0;
    qb::Event::ListenerId rightListener_ = 0;
    qb::Event::ListenerId jumpListener_ = 0;
};

}  // namespace quobble
