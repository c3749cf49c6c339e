/*
 * Raises the button's two events, each only while the button is interactable, active and enabled;
 * Click can also be triggered as a message.
 */
#include "widgets/Button.h"

namespace qb {

void Button::Describe(Schema<Button>& s) {
    s.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Field("onDown", &Button::onDown);
    s.Message("Click", &Button::Click);
}

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::Down() {
    if (interactable && IsActiveAndEnabled()) onDown.Invoke();
}

QB_REGISTER(Button);

}  // namespace qb
