#include "input/Input.h"

#include <algorithm>
#include <array>

#include "device/Haptics.h"

namespace qb {

namespace {

constexpr int kMaxTouches = 10;
constexpr int kKeyCount = static_cast<int>(Key::Count);

struct TouchSlot {
    Touch touch;
    Vec2 frameStart;  // position when the frame began, for deltaPosition
    bool endPending = false;
    TouchPhase pendingPhase = TouchPhase::Ended;
    Vec2 pendingPosition;
};

struct InputState {
    std::array<TouchSlot, kMaxTouches> touches;
    int touchCount = 0;
    std::array<bool, kKeyCount> held{};
    std::array<bool, kKeyCount> down{};
    std::array<bool, kKeyCount> up{};
    std::string text;
    bool background = false;
    int width = 0;
    int height = 0;
    ScreenInsets safeArea;
    ScreenInsets overlays;
    int vibrations = 0;
};

InputState& State() {
    static InputState state;
    return state;
}

int KeyIndex(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? i : -1;
}

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

int Input::touchCount() {
    return State().touchCount;
}

Touch Input::GetTouch(int index) {
    const InputState& s = State();
    if (index < 0 || index >= s.touchCount) return {};
    Touch t = s.touches[index].touch;
    t.deltaPosition = t.position - s.touches[index].frameStart;
    return t;
}

bool Input::GetBackKeyDown() {
    return GetKeyDown(Key::Escape);
}

bool Input::GetKeyDown(Key key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().down[i];
}

bool Input::GetKey(Key key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().held[i];
}

bool Input::GetKeyUp(Key key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().up[i];
}

const std::string& Input::inputString() {
    return State().text;
}

bool Input::wentToBackground() {
    return State().background;
}

int Input::screenWidth() {
    return State().width;
}

int Input::screenHeight() {
    return State().height;
}

void Input::Vibrate() {
    ++State().vibrations;
    Haptics::Vibrate();
}

int Input::vibrationCount() {
    return State().vibrations;
}

void Input::BeginFrame() {
    InputState& s = State();
    int kept = 0;
    for (int i = 0; i < s.touchCount; ++i) {
        TouchSlot slot = s.touches[i];
        if (IsEnd(slot.touch.phase)) continue;
        slot.frameStart = slot.touch.position;
        if (slot.endPending) {
            slot.touch.phase = slot.pendingPhase;
            slot.touch.position = slot.pendingPosition;
            slot.endPending = false;
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
        s.touches[kept++] = slot;
    }
    s.touchCount = kept;
    s.down.fill(false);
    s.up.fill(false);
    s.text.clear();
    s.background = false;
}

void Input::SetTouch(TouchPhase phase, Vec2 position, int fingerId) {
    InputState& s = State();
    TouchSlot* slot = nullptr;
    for (int i = 0; i < s.touchCount; ++i) {
        if (s.touches[i].touch.fingerId == fingerId) slot = &s.touches[i];
    }
    if (!slot) {
        // An end for a finger we never saw carries nothing to report; any other phase starts the touch.
        if (IsEnd(phase) || s.touchCount == kMaxTouches) return;
        slot = &s.touches[s.touchCount++];
        *slot = TouchSlot{};
        slot->touch.fingerId = fingerId;
        slot->touch.phase = TouchPhase::Began;
        slot->touch.position = position;
        slot->frameStart = position;
        return;
    }
    if (phase == TouchPhase::Began) {
        slot->touch.phase = TouchPhase::Began;
        slot->touch.position = position;
        slot->frameStart = position;
        slot->endPending = false;
        return;
    }
    if (slot->touch.phase == TouchPhase::Began) {
        if (IsEnd(phase)) {
            slot->endPending = true;
            slot->pendingPhase = phase;
            slot->pendingPosition = position;
        } else if (!slot->endPending) {
            slot->touch.position = position;
        }
        return;
    }
    if (IsEnd(slot->touch.phase)) return;
    slot->touch.phase = phase;
    slot->touch.position = position;
}

void Input::ClearTouch() {
    State().touchCount = 0;
}

void Input::PressKey(Key key) {
    const int i = KeyIndex(key);
    if (i < 0) return;
    InputState& s = State();
    if (!s.held[i]) s.down[i] = true;
    s.held[i] = true;
}

void Input::ReleaseKey(Key key) {
    const int i = KeyIndex(key);
    if (i < 0) return;
    InputState& s = State();
    if (s.held[i]) s.up[i] = true;
    s.held[i] = false;
}

void Input::AddText(std::string_view utf8) {
    State().text.append(utf8);
}

void Input::NoteBackground() {
    State().background = true;
}

void Input::SetScreenSize(int width, int height) {
    State().width = std::max(0, width);
    State().height = std::max(0, height);
}

namespace {
ScreenInsets NonNegative(ScreenInsets in) {
    return {std::max(0.0f, in.left), std::max(0.0f, in.top), std::max(0.0f, in.right), std::max(0.0f, in.bottom)};
}
}  // namespace

ScreenInsets Input::safeAreaInsets() {
    const ScreenInsets& d = State().safeArea;
    const ScreenInsets& o = State().overlays;
    return {d.left + o.left, d.top + o.top, d.right + o.right, d.bottom + o.bottom};
}

ScreenInsets Input::deviceInsets() {
    return State().safeArea;
}

void Input::SetSafeAreaInsets(ScreenInsets insets) {
    State().safeArea = NonNegative(insets);
}

void Input::SetOverlayInsets(ScreenInsets insets) {
    State().overlays = NonNegative(insets);
}

void Input::Reset() {
    State() = InputState{};
}

}  // namespace qb
