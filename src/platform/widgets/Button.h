#pragma once

#include "scene/Component.h"
#include "scene/Event.h"

namespace qb {

// A tappable control: a touch that starts and ends on it raises onClick. Its rectangle is the object's
// LayoutRect or its Image.
class Button : public Component {
    QB_COMPONENT(Button)
public:
    static void Describe(Schema<Button>& s);

    bool interactable = true;
    Event onClick;
    bool pressed = false;  // a touch went down on it and has not ended yet; drawn darker

    void Click();  // what a completed tap does
};

}  // namespace qb
