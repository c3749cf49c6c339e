#pragma once

#include "render/Drawable.h"
#include "scene/Event.h"

namespace qb {

// A tappable control: a touch that starts and ends on it raises onClick, and one going down on it onDown. Its
// rectangle is the object's LayoutRect or its Image.
class Button : public Drawable {
    QB_COMPONENT(Button)
public:
    static void Describe(Schema<Button>& s);
    // Held down, its object's sprites are drawn darker; one that cannot act (not interactable, or under a
    // transparency group that is not) is drawn faded with everything on it, by `disabledAlpha`.
    void Shape(DrawStyle& style) const override;
    // Whether a tap on it can act: it is interactable and enabled, and so is every transparency group above it.
    bool CanAct() const;

    bool interactable = true;
    // 1 for an icon that shows a state while it cannot act (and is no button to the player then).
    float disabledAlpha = kDisabledAlpha;
    Event onClick;
    Event onDown;
    bool pressed = false;  // a touch went down on it and has not ended yet; drawn darker

    static constexpr float kDisabledAlpha = 0.45f;

    void Click();  // what a completed tap does
    void Down();   // what a touch going down does
};

}  // namespace qb
