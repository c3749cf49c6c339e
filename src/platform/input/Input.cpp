#include "input/Input.h"

#include <algorithm>

#include "device/Haptics.h"

namespace qb {

namespace {

constexpr int kMaxTouches = 10;
constexpr int kKeyCount = static_cast<int>(Key::Count);
static_assert(kKeyCount <= 32, "the keys are kept as bits of one word");

struct InputState {
    InputState() { frame.touches.reserve(kMaxTouches); }
    InputFrame frame;
    ScreenInsets overlays;
    int vibrations = 0;
};

InputState& State() {
    static InputState state;
    return state;
}

std::uint32_t KeyBit(Key key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? 1u << i : 0u;
}

bool IsEnd(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// The start of a frame: Began and Moved touches turn Stationary (or take the end they held back), ended ones go,
// and the presses, releases and text of the last frame are spent.
void Advance(InputFrame& f) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < f.touches.size(); ++i) {
        InputFrame::Slot slot = f.touches[i];
        if (IsEnd(slot.phase)) continue;
        slot.frameStart = slot.position;
        if (slot.endPending) {
            slot.phase = slot.pendingPhase;
            slot.position = slot.pendingPosition;
            slot.endPending = false;
        } else {
            slot.phase = TouchPhase::Stationary;
        }
        f.touches[kept++] = slot;
    }
    f.touches.resize(kept);
    f.down = f.up = 0;
    f.text.clear();
    f.background = false;
}

}  // namespace

InputFrame InputFrame::Next() const {
    InputFrame next = *this;
    Advance(next);
    return next;
}

int Input::touchCount() {
    return static_cast<int>(State().frame.touches.size());
}

Touch Input::GetTouch(int index) {
    const InputFrame& f = State().frame;
    if (index < 0 || index >= static_cast<int>(f.touches.size())) return {};
    const InputFrame::Slot& slot = f.touches[static_cast<std::size_t>(index)];
    return Touch{slot.fingerId, slot.phase, slot.position, slot.position - slot.frameStart};
}

bool Input::GetBackKeyDown() {
    return GetKeyDown(Key::Escape);
}

bool Input::GetKeyDown(Key key) {
    return (State().frame.down & KeyBit(key)) != 0;
}

bool Input::GetKey(Key key) {
    return (State().frame.held & KeyBit(key)) != 0;
}

bool Input::GetKeyUp(Key key) {
    return (State().frame.up & KeyBit(key)) != 0;
}

const std::string& Input::inputString() {
    return State().frame.text;
}

bool Input::wentToBackground() {
    return State().frame.background;
}

int Input::screenWidth() {
    return State().frame.width;
}

int Input::screenHeight() {
    return State().frame.height;
}

void Input::Vibrate() {
    ++State().vibrations;
    Haptics::Vibrate();
}

int Input::vibrationCount() {
    return State().vibrations;
}

void Input::BeginFrame() {
    Advance(State().frame);
}

void Input::SetTouch(TouchPhase phase, Vec2 position, int fingerId) {
    std::vector<InputFrame::Slot>& touches = State().frame.touches;
    InputFrame::Slot* slot = nullptr;
    for (auto& s : touches) {
        if (s.fingerId == fingerId) slot = &s;
    }
    if (!slot) {
        // An end for a finger we never saw carries nothing to report; any other phase starts the touch.
        if (IsEnd(phase) || static_cast<int>(touches.size()) == kMaxTouches) return;
        InputFrame::Slot& added = touches.emplace_back();
        added.fingerId = fingerId;
        added.phase = TouchPhase::Began;
        added.position = position;
        added.frameStart = position;
        return;
    }
    if (phase == TouchPhase::Began) {
        slot->phase = TouchPhase::Began;
        slot->position = position;
        slot->frameStart = position;
        slot->endPending = false;
        return;
    }
    if (slot->phase == TouchPhase::Began) {
        if (IsEnd(phase)) {
            slot->endPending = true;
            slot->pendingPhase = phase;
            slot->pendingPosition = position;
        } else if (!slot->endPending) {
            slot->position = position;
        }
        return;
    }
    if (IsEnd(slot->phase)) return;
    slot->phase = phase;
    slot->position = position;
}

void Input::ClearTouch() {
    State().frame.touches.clear();
}

void Input::PressKey(Key key) {
    InputFrame& f = State().frame;
    const std::uint32_t bit = KeyBit(key);
    if (!(f.held & bit)) f.down |= bit;
    f.held |= bit;
}

void Input::ReleaseKey(Key key) {
    InputFrame& f = State().frame;
    const std::uint32_t bit = KeyBit(key);
    if (f.held & bit) f.up |= bit;
    f.held &= ~bit;
}

void Input::AddText(std::string_view utf8) {
    State().frame.text.append(utf8);
}

void Input::NoteBackground() {
    State().frame.background = true;
}

void Input::SetScreenSize(int width, int height) {
    State().frame.width = std::max(0, width);
    State().frame.height = std::max(0, height);
}

namespace {
ScreenInsets NonNegative(ScreenInsets in) {
    return {std::max(0.0f, in.left), std::max(0.0f, in.top), std::max(0.0f, in.right), std::max(0.0f, in.bottom)};
}
}  // namespace

ScreenInsets Input::safeAreaInsets() {
    const ScreenInsets& d = State().frame.device;
    const ScreenInsets& o = State().overlays;
    return {d.left + o.left, d.top + o.top, d.right + o.right, d.bottom + o.bottom};
}

ScreenInsets Input::deviceInsets() {
    return State().frame.device;
}

void Input::SetSafeAreaInsets(ScreenInsets insets) {
    State().frame.device = NonNegative(insets);
}

void Input::SetOverlayInsets(ScreenInsets insets) {
    State().overlays = NonNegative(insets);
}

InputFrame Input::Capture() {
    return State().frame;
}

void Input::Restore(const InputFrame& frame) {
    InputFrame& f = State().frame;
    // Assigning keeps the touches' room, so a replay's frames allocate nothing once warm.
    const std::size_t count = std::min<std::size_t>(kMaxTouches, frame.touches.size());
    f.touches.assign(frame.touches.begin(), frame.touches.begin() + static_cast<std::ptrdiff_t>(count));
    f.held = frame.held;
    f.down = frame.down;
    f.up = frame.up;
    f.text = frame.text;
    f.width = std::max(0, frame.width);
    f.height = std::max(0, frame.height);
    f.device = NonNegative(frame.device);
}

void Input::Reset() {
    State().frame = InputFrame{};
    State().frame.touches.reserve(kMaxTouches);
    State().overlays = {};
    State().vibrations = 0;
}

}  // namespace qb
