#pragma once

#include "base/Math.h"
#include "scene/Component.h"
#include "scene/Shared.h"

namespace qb {
class Image;
class LayoutRect;
class SceneObject;
class TransparencyGroup;
}  // namespace qb

namespace quobble {

// An animated on/off switch of the settings screen: a tap slides the knob across, blends the background colour and
// cross-fades the two state icons, and only when that has run its course flips and stores the setting it shows
// (the jump button when forJump, otherwise vibration).
class ToggleController : public qb::Component {
    QB_COMPONENT(ToggleController)
public:
    // Animation progress, shared by every switch: two animating at once speed each other up.
    static inline qb::Shared<float> t{qb::Unlisted("ToggleController.t")};

    static void Describe(qb::Schema<ToggleController>& s);
    void Awake() override;
    void Start() override;
    void Update() override;

    // The switch's click.
    void Switching();
    void Toggle(bool toggleStatus);
    qb::Color SmoothColor(qb::Color start, qb::Color end);
    qb::TransparencyGroup* Transparency(qb::SceneObject* icon, float startAlpha, float endAlpha);
    float SmoothMove(qb::SceneObject* knob, float startPosX, float endPosX);
    void StopSwitching();

    // The setting this switch shows and changes.
    bool State() const;

    qb::Color onColorBg{0.18f, 0.77f, 0.71f, 1};
    qb::Color offColorBg{0.55f, 0.6f, 0.68f, 1};
    qb::Image* toggleBgImage = nullptr;
    qb::SceneObject* handle = nullptr;
    qb::SceneObject* onIcon = nullptr;
    qb::SceneObject* offIcon = nullptr;
    float speed = 1;
    float handleOffset = 0;
    bool forJump = false;
    qb::LayoutRect* toggle = nullptr;
    qb::LayoutRect* handleRect = nullptr;
    float handleSize = 0;
    float onPosX = 0;
    float offPosX = 0;
    bool switching = false;

private:
    void Advance();
};

}  // namespace quobble
