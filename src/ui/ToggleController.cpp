/*
 * Animates a settings switch and changes its setting at the end. A click only raises switching;
 * Update then calls Toggle each frame, which blends colour, icons and knob from the current state
 * towards the opposite one. Progress lives in the shared t, and once it passes 1 StopSwitching
 * resets it, flips the setting and stores it.
 */
#include "ui/ToggleController.h"

#include "base/Log.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "time/Time.h"
#include "ui/SettingsMenu.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/TransparencyGroup.h"

namespace quobble {

namespace {
// Blends each channel linearly, alpha included: k of 0 gives a, 1 gives b.
qb::Color Mix(qb::Color a, qb::Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
}  // namespace

void ToggleController::Describe(qb::Schema<ToggleController>& s) {
    s.Field("onColorBg", &ToggleController::onColorBg)
        .Field("offColorBg", &ToggleController::offColorBg)
        .Field("toggleBgImage", &ToggleController::toggleBgImage)
        .Field("handle", &ToggleController::handle)
        .Field("onIcon", &ToggleController::onIcon)
        .Field("offIcon", &ToggleController::offIcon)
        .Field("speed", &ToggleController::speed)
        .Field("handleOffset", &ToggleController::handleOffset)
        .Field("forJump", &ToggleController::forJump);
    s.Message("Switching", &ToggleController::Switching);
}

// Measured once: the knob's two resting places, inset from either end of the switch.
void ToggleController::Awake() {
    toggle = object()->Get<qb::LayoutRect>();
    handleRect = handle ? handle->Get<qb::LayoutRect>() : nullptr;
    handleSize = handleRect ? static_cast<float>(handleRect->size.x) : 0;
    const float width = toggle ? static_cast<float>(toggle->size.x) : 0;
    // Positions are measured from the switch's centre: a width of 100, a knob of 40 and an offset
    // of 5 give 50 - 20 - 5 = 25 for on and -25 for off.
    onPosX = width * 0.5f - handleSize * 0.5f - handleOffset;
    offPosX = -onPosX;
}

void ToggleController::Start() {
    const bool on = State();
    if (toggleBgImage) toggleBgImage->color = on ? onColorBg : offColorBg;
    if (handle) handle->localPosition = {on ? onPosX : offPosX, 0, 0};
    if (onIcon) onIcon->SetActive(on);
    if (offIcon) offIcon->SetActive(!on);
}

void ToggleController::Update() {
    if (switching) Toggle(State());
}

bool ToggleController::State() const {
    return forJump ? SettingsMenu::isJumpButton.get() : SettingsMenu::isVibration.get();
}

void ToggleController::Switching() {
    // A click during the animation changes nothing, since the flag is already set and t keeps its
    // value.
    switching = true;
}

// toggleStatus is the state being left, because the setting flips only at the end: true animates
// from on to off.
void ToggleController::Toggle(bool toggleStatus) {
    // Start leaves one icon inactive; both must be active for the cross-fade to show.
    if ((onIcon && !onIcon->activeSelf()) || (offIcon && !offIcon->activeSelf())) {
        if (onIcon) onIcon->SetActive(true);
        if (offIcon) offIcon->SetActive(true);
    }
    float x = 0;
    if (toggleStatus) {
        const qb::Color c = SmoothColor(onColorBg, offColorBg);
        if (toggleBgImage) toggleBgImage->color = c;
        Transparency(onIcon, 1, 0);
        Transparency(offIcon, 0, 1);
        x = SmoothMove(handle, onPosX, offPosX);
    } else {
        const qb::Color c = SmoothColor(offColorBg, onColorBg);
        if (toggleBgImage) toggleBgImage->color = c;
        Transparency(onIcon, 0, 1);
        Transparency(offIcon, 1, 0);
        x = SmoothMove(handle, offPosX, onPosX);
    }
    if (handle) handle->localPosition = {x, 0, 0};
}

void ToggleController::Advance() {
    // Toggle reaches this four times a frame: for the colour, each icon and the knob. With speed 1
    // and frames of 0.02 s, t grows by 0.08 a frame and passes 1 in the 13th, at 1.04.
    t += speed * static_cast<float>(qb::Time::deltaTime);
}

qb::Color ToggleController::SmoothColor(qb::Color start, qb::Color end) {
    Advance();
    return Mix(start, end, qb::Clamp01(t));
}

qb::TransparencyGroup* ToggleController::Transparency(qb::SceneObject* icon, float startAlpha, float endAlpha) {
    Advance();
    auto* group = icon ? icon->Get<qb::TransparencyGroup>() : nullptr;
    if (group) group->alpha = startAlpha + (endAlpha - startAlpha) * qb::Clamp01(t);
    return group;
}

float ToggleController::SmoothMove(qb::SceneObject* /*knob*/, float startPosX, float endPosX) {
    Advance();
    const float x = startPosX + (endPosX - startPosX) * qb::Clamp01(t);
    // Must follow the computation of x: it may reset t to 0, which would put the knob back at its
    // start.
    StopSwitching();
    return x;
}

void ToggleController::StopSwitching() {
    // Up to and including 1 the animation goes on; the setting is flipped and saved once per run,
    // not every frame.
    if (t <= 1) return;
    switching = false;
    t = 0;
    if (!forJump) {
        SettingsMenu::isVibration = !SettingsMenu::isVibration;
        qb::Store::SetInt("Vibration", SettingsMenu::isVibration ? 1 : 0);
        return;
    }
    qb::Log::Info("Switching jump button");
    if (SettingsMenu::isJumpButton) {
        SettingsMenu::isJumpButton = false;
        qb::Log::Info("Jump Button is false");
        qb::Store::SetInt("JumpButton", 0);
    } else {
        SettingsMenu::isJumpButton = true;
        qb::Log::Info("Jump Button is true");
        qb::Store::SetInt("JumpButton", 1);
    }
}

QB_REGISTER(ToggleController);

}  // namespace quobble
