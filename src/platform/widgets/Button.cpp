#include "widgets/Button.h"

#include "widgets/Widget.h"

namespace qb {

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable)
        .Field("disabledAlpha", &Button::disabledAlpha)
        .Field("onClick", &Button::onClick)
        .Field("onDown", &Button::onDown);
    s.Message("Click", &Button::Click);
}

bool Button::CanAct() const {
    return interactable && enabled() && object() && GroupStateOf(*object()).interactable;
}

void Button::Shape(DrawStyle& style) const {
    style.pressed = pressed;
    if (!CanAct()) style.alpha *= disabledAlpha;
}

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::Down() {
    if (interactable && IsActiveAndEnabled()) onDown.Invoke();
}

QB_REGISTER(Button);

}  // namespace qb
