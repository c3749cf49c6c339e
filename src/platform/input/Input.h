#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Math.h"

namespace qb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are screen pixels of the canvas with the origin at the bottom left, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Canceled;
    Vec2 position;
    Vec2 deltaPosition;  // movement since the previous frame
};

// The parts of the screen's edges, in pixels, that a notch, rounded corners or system bars cover, or an overlay of
// the platform's own such as an ad banner; controls keep out of them. All zero on a desktop without a banner.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// The desktop keys the game reads. Escape doubles as the phone's back key.
enum class Key { Up, Down, Left, Right, W, A, S, D, Space, Escape, Backspace, Return, Count };

// Everything a frame's input says, as the input stage leaves it: what a run's record keeps of each frame and what a
// replay puts back. Touches carry what BeginFrame needs to move them on (where the frame started, an end that waits
// for the next frame).
struct InputFrame {
    struct Slot {
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Canceled;
        Vec2 position;
        Vec2 frameStart;
        bool endPending = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
        Vec2 pendingPosition;
        bool operator==(const Slot&) const = default;
    };
    std::vector<Slot> touches;
    std::uint32_t held = 0, down = 0, up = 0;  // one bit per Key
    std::string text;
    bool background = false;  // the page or app went out of sight this frame
    int width = 0, height = 0;
    ScreenInsets device;
    bool operator==(const InputFrame&) const = default;

    // What BeginFrame makes of this frame at the start of the next one, before anything new is fed.
    InputFrame Next() const;
};

// Input state of the current frame as the game reads it. A backend feeds it once per frame: BeginFrame(), then the
// changes it saw. Touches keep their finger between frames; BeginFrame() turns Began and Moved into Stationary and
// drops touches that ended, so a backend only reports changes.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);         // out of range: a Canceled touch at the origin
    static bool GetBackKeyDown();             // the back key (Escape) went down this frame
    static bool GetKeyDown(Key key);          // went down this frame
    static bool GetKey(Key key);              // held
    static bool GetKeyUp(Key key);            // released this frame
    static const std::string& inputString();  // text typed this frame (UTF-8)
    // The game went out of sight since the last frame (a hidden page, a phone's home key): a run pauses.
    static bool wentToBackground();
    static int screenWidth();
    static int screenHeight();
    // What the device covers plus what the platform's overlays cover.
    static ScreenInsets safeAreaInsets();
    static ScreenInsets deviceInsets();
    // One buzz of the device (Haptics); counted, so tests can see it.
    static void Vibrate();
    static int vibrationCount();

    // Feeder side, for backends.
    static void BeginFrame();
    // Reports a finger's new phase and position. A touch that ends or moves in the frame it began still reads
    // Began in that frame and takes the later phase in the next one, so no press is lost.
    static void SetTouch(TouchPhase phase, Vec2 position, int fingerId = 0);
    static void ClearTouch();
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void AddText(std::string_view utf8);
    static void NoteBackground();
    static void SetScreenSize(int width, int height);
    static void SetSafeAreaInsets(ScreenInsets insets);
    // The strips an overlay of the platform covers (the ad network's bottom banner), kept apart from the device's.
    static void SetOverlayInsets(ScreenInsets insets);

    // The frame's input as a whole, and putting one back (a replay); the overlays and the vibration count stay.
    static InputFrame Capture();
    static void Restore(const InputFrame& frame);

    // Test hook: forgets all state, the vibration count included.
    static void Reset();
};

// A source of input events, advanced by the engine once at the start of every frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Starts the frame (Input::BeginFrame) and feeds what happened since the last call.
    virtual void Advance() = 0;
    virtual bool quitRequested() const { return false; }
};

}  // namespace qb
