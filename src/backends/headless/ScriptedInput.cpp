#include "ScriptedInput.h"

#include <utility>

namespace qb {

void ScriptedInput::Tap(Vec2 screenPixel) {
    touchSteps_.push_back({TouchPhase::Began, screenPixel});
    touchSteps_.push_back({TouchPhase::Ended, screenPixel});
}

void ScriptedInput::Swipe(SwipeDirection direction) {
    const auto w = static_cast<float>(Input::screenWidth());
    const auto h = static_cast<float>(Input::screenHeight());
    const Vec2 start{w * 0.5f, h * 0.5f};
    Vec2 travel;
    switch (direction) {
        case SwipeDirection::Up:
            travel = {0, h * kSwipeTravel};
            break;
        case SwipeDirection::Down:
            travel = {0, -h * kSwipeTravel};
            break;
        case SwipeDirection::Left:
            travel = {-w * kSwipeTravel, 0};
            break;
        case SwipeDirection::Right:
            travel = {w * kSwipeTravel, 0};
            break;
    }
    constexpr int kMoves = kSwipeFrames - 2;
    touchSteps_.push_back({TouchPhase::Began, start});
    for (int i = 1; i <= kMoves; ++i) {
        touchSteps_.push_back({TouchPhase::Moved, start + travel * (static_cast<float>(i) / kMoves)});
    }
    touchSteps_.push_back({TouchPhase::Ended, start + travel});
}

void ScriptedInput::Back() {
    Key(qb::Key::Escape);
}

void ScriptedInput::Key(qb::Key key) {
    pressNext_.push_back(key);
}

void ScriptedInput::Type(std::string utf8) {
    textNext_ += utf8;
}

void ScriptedInput::Advance() {
    Input::BeginFrame();
    for (qb::Key key : releaseNext_)
        Input::ReleaseKey(key);
    releaseNext_ = std::exchange(pressNext_, {});
    for (qb::Key key : releaseNext_)
        Input::PressKey(key);
    if (!textNext_.empty()) Input::AddText(std::exchange(textNext_, {}));
    if (!touchSteps_.empty()) {
        const TouchStep step = touchSteps_.front();
        touchSteps_.pop_front();
        Input::SetTouch(step.phase, step.position);
    }
}

bool ScriptedInput::idle() const {
    return touchSteps_.empty() && pressNext_.empty() && releaseNext_.empty() && textNext_.empty();
}

}  // namespace qb
