#pragma once

#include <deque>
#include <string>
#include <vector>

#include "input/Input.h"

namespace qb {

enum class SwipeDirection { Up, Down, Left, Right };

// Deterministic input for headless runs; gestures are sized by the screen size set on Input. Each call queues a gesture
// that Advance() plays out frame by frame, starting with the next Advance(). Touch gestures play one after another
// (there is one finger); keys and text go with the next frame whatever else is running.
class ScriptedInput : public InputBackend {
public:
    // Began this frame, Ended at the same place the next frame. Position in screen pixels, y up.
    void Tap(Vec2 screenPixel);
    // Began at the screen centre, Moved over the next three frames, Ended on the fifth frame; the travel is 20% of the
    // screen height (up, down) or width (left, right).
    void Swipe(SwipeDirection direction);
    void Back();                  // the back key down for one frame
    void Key(qb::Key key);        // down for one frame, up the next
    void Type(std::string utf8);  // text typed in the next frame

    void Advance() override;
    bool idle() const;  // nothing queued

    static constexpr int kSwipeFrames = 5;
    static constexpr float kSwipeTravel = 0.2f;

private:
    struct TouchStep {
        TouchPhase phase;
        Vec2 position;
    };
    std::deque<TouchStep> touchSteps_;
    std::vector<qb::Key> pressNext_;
    std::vector<qb::Key> releaseNext_;
    std::string textNext_;
};

}  // namespace qb
