/*
 * Polls the held state of the nearest button each frame and moves the caption on a change, with
 * down_ remembering the last state seen.
 */
#include "ButtonText.h"

#include "scene/SceneObject.h"
#include "widgets/Button.h"
#include "widgets/LayoutRect.h"

namespace quobble {

void ButtonText::Describe(qb::Schema<ButtonText>& s) {
    s.Field("offsetX", &ButtonText::offsetX).Field("offsetY", &ButtonText::offsetY);
    s.Message("Down", &ButtonText::Down).Message("Up", &ButtonText::Up);
}

void ButtonText::Start() {
    textRect = object()->Get<qb::LayoutRect>();
    pos = object()->localPosition;
    // The search begins at the caption itself and climbs; without a button Update does nothing.
    for (qb::SceneObject* o = object(); o && !button_; o = o->parent())
        button_ = o->Get<qb::Button>();
}

// Buttons raise only a click, so press and release are read from the button's held state.
void ButtonText::Update() {
    if (!button_) return;
    if (button_->pressed && !down_)
        Down();
    else if (!button_->pressed && down_)
        Up();
}

void ButtonText::Down() {
    down_ = true;
    // Measured from the position saved in Start, so repeated calls do not add up. A positive
    // offsetY lowers the caption: 10 with offset 3 gives 7.
    object()->localPosition = {pos.x + static_cast<float>(offsetX), pos.y - static_cast<float>(offsetY), pos.z};
}

void ButtonText::Up() {
    down_ = false;
    object()->localPosition = pos;
}

QB_REGISTER(ButtonText);

}  // namespace quobble
