#include "core/PlayerInput.h"

#include <cmath>

#include "anim/Clips.h"
#include "base/Log.h"
#include "base/Text.h"
#include "core/PlayerController.h"
#include "input/Input.h"
#include "scene/SceneObject.h"
#include "ui/SettingsMenu.h"
#include "widgets/Button.h"
#include "widgets/LayerStack.h"
#include "widgets/UiInput.h"

namespace quobble {

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

qb::Button* ButtonTagged(const char* tag) {
    // The first tagged object that carries a Button wins; tagged objects without one are passed
    // over.
    for (qb::SceneObject* o : qb::FindObjectsWithTag(tag))
        if (auto* b = o->Get<qb::Button>()) return b;
    return nullptr;
}

void PlayOn(qb::Button* button, const char* clip) {
    if (auto* clips = button->object()->Get<qb::Clips>()) clips->Play(clip);
}

}  // namespace

// The click listeners capture this object, so they must be gone before it is; an id of 0 means
// none is registered.
void PlayerInput::Detach() {
    if (leftButton && leftListener_) leftButton->onClick.RemoveListener(leftListener_);
    if (rightButton && rightListener_) rightButton->onClick.RemoveListener(rightListener_);
    if (jumpButton && jumpListener_) jumpButton->onClick.RemoveListener(jumpListener_);
    leftListener_ = rightListener_ = jumpListener_ = 0;
}

void PlayerInput::ResetButtons() {
    // Both flags record which buttons are shown; false makes the next ShowButtons call show them
    // again if the setting asks for it.
    jumpButtonPlayed = false;
    buttonsActive = false;
}

void PlayerInput::FindButtons() {
    // A hundredth of the screen height: 2000 pixels give a threshold of 20.
    dragDistance = static_cast<float>(qb::Input::screenHeight() / 100);
    jumpButton = ButtonTagged("Jump");
    leftButton = ButtonTagged("Left");
    rightButton = ButtonTagged("Right");
    if (jumpButton) {
        qb::Log::Info("Jump Button exists");
        jumpBool = SettingsMenu::isJumpButton;
        qb::Log::Info(qb::Concat("Jump button is active: ", TrueFalse(jumpBool)));
    }
    if (leftButton && rightButton) {
        qb::Log::Info("Movement Button exists");
        jumpBool = SettingsMenu::isJumpButton;
        qb::Log::Info(qb::Concat("Movement buttons are active: ", TrueFalse(jumpBool)));
    }
}

void PlayerInput::FollowSetting() {
    // Rereads the setting so that a change during a run takes effect; without a jump button
    // jumpBool keeps its value.
    if (jumpButton) jumpBool = SettingsMenu::isJumpButton;
}

void PlayerInput::NoteNewTouch() {
    // Runs even in frames where gestures are not read, so a touch that starts during a lane change
    // clears the mark of an earlier one. ReadTouch, later in the same frame, sets it again for a
    // touch it sees begin away from the controls.
    if (qb::Input::touchCount() == 1 && qb::Input::GetTouch(0).phase == qb::TouchPhase::Began) touchBegan_ = false;
}

void PlayerInput::ReadGestures() {
    // Swipes and keys steer only when nothing lies over the road (a panel, a video, a transition); a touch that
    // began under one is no swipe when it ends.
    if (!qb::LayerStack::ScreenTakesInput()) return;
    if (qb::Input::touchCount() == 1) ReadTouch();
    ReadKeys();
}

void PlayerInput::ShowButtons(bool jumping) {
    if (jumpBool && !buttonsActive)
        ShowMovementButtons(true);
    else if (!jumpBool && buttonsActive)
        ShowMovementButtons(false);

    // The jump button changes only on the ground; a setting switched in mid-jump is applied after
    // landing.
    if (!jumping && jumpBool && jumpButton && !jumpButtonPlayed)
        ShowJumpButton(true);
    else if (!jumping && !jumpBool && jumpButton && jumpButtonPlayed)
        ShowJumpButton(false);
}

void PlayerInput::ReadTouch() {
    const qb::Touch touch = qb::Input::GetTouch(0);
    switch (touch.phase) {
        case qb::TouchPhase::Began:
            fp = lp = qb::Vec3(touch.position);
            // A tap on a control (the pause button, a panel, any button) belongs to that control.
            touchBegan_ = !qb::UiInput::touchOverControl();
            break;
        case qb::TouchPhase::Moved:
            lp = qb::Vec3(touch.position);
            break;
        case qb::TouchPhase::Ended:
            // A touch whose start was not seen here (it began on a control, on the pause panel, or during a lane
            // change) is no swipe: its start point would be a stale one.
            if (!touchBegan_) break;
            touchBegan_ = false;
            lp = qb::Vec3(touch.position);
            EvaluateSwipe();
            break;
        default:
            break;
    }
}

void PlayerInput::EvaluateSwipe() {
    const float dx = std::abs(lp.x - fp.x);
    const float dy = std::abs(lp.y - fp.y);
    // With a threshold of 20, a move from (100, 100) to (130, 180) gives dx 30 and dy 80, so it
    // counts as vertical and calls Up if the lane allows. Equal distances count as horizontal, and
    // a leftward swipe does nothing.
    if (!(dx > dragDistance || dy > dragDistance)) return;
    if (dx < dy) {
        if (lp.y > fp.y && PlayerController::roadLane >= 1)
            vehicle_.Up();
        else if (lp.y < fp.y && PlayerController::roadLane <= 1)
            vehicle_.Down();
    } else if (lp.x > fp.x && !PlayerController::isJumping) {
        vehicle_.Jump();
    }
}

// Desktop keys stand in for the swipes and obey the same limits.
void PlayerInput::ReadKeys() {
    using qb::Input;
    using qb::Key;
    // Lane 0 is the topmost of lanes 0 to 2, so Up needs 1 or more and Down needs 1 or less.
    if ((Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::W)) && PlayerController::roadLane >= 1) {
        vehicle_.Up();
    } else if ((Input::GetKeyDown(Key::Down) || Input::GetKeyDown(Key::S)) && PlayerController::roadLane <= 1) {
        vehicle_.Down();
    } else if ((Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D) || Input::GetKeyDown(Key::Space)) &&
               !PlayerController::isJumping) {
        vehicle_.Jump();
    }
}

// The buttons stay on screen over a wreck until the end transition slides them off; they steer only a live run.
void PlayerInput::Steer(void (PlayerController::*move)()) {
    if (vehicle_.CanSteer()) (vehicle_.*move)();
}

void PlayerInput::ShowMovementButtons(bool show) {
    buttonsActive = show;
    if (show) {
        if (leftButton) {
            PlayOn(leftButton, "LeftInGame");
            qb::Log::Info("In-Game, showing left Button");
            qb::Log::Info(qb::Concat("Left button is active: ", TrueFalse(jumpBool)));
            leftListener_ = leftButton->onClick.AddListener([this] { Steer(&PlayerController::Up); });
        }
        if (rightButton) {
            PlayOn(rightButton, "RightInGame");
            qb::Log::Info("In-Game, showing right Button");
            qb::Log::Info(qb::Concat("Right button is active: ", TrueFalse(jumpBool)));
            rightListener_ = rightButton->onClick.AddListener([this] { Steer(&PlayerController::Down); });
        }
        return;
    }
    if (leftButton) {
        PlayOn(leftButton, "LeftMainMenu");
        if (leftListener_) leftButton->onClick.RemoveListener(leftListener_);
    }
    if (rightButton) {
        PlayOn(rightButton, "RightMainMenu");
        if (rightListener_) rightButton->onClick.RemoveListener(rightListener_);
    }
    // Zeroed so that Detach does not remove the same listeners a second time.
    leftListener_ = rightListener_ = 0;
}

// Called only with jumpButton set, which ShowButtons checks, so the pointer is used here without a
// test.
void PlayerInput::ShowJumpButton(bool show) {
    jumpButtonPlayed = show;
    if (show) {
        PlayOn(jumpButton, "JumpInGame");
        qb::Log::Info("In-Game, showing Jump Button");
        qb::Log::Info(qb::Concat("Jump button is active: ", TrueFalse(jumpBool)));
        jumpListener_ = jumpButton->onClick.AddListener([this] { Steer(&PlayerController::Jump); });
        return;
    }
    PlayOn(jumpButton, "JumpMainMenu");
    if (jumpListener_) jumpButton->onClick.RemoveListener(jumpListener_);
    jumpListener_ = 0;
}

}  // namespace quobble
