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
    // Held down, its object's sprites are drawn darker.
    void Shape(DrawStyle& style) const override { style.pressed = pressed; }

    bool interactable = true;
    Event onClick;
    Event onDown;
    bool pressed = false;  // a touch went down on it and has not ended yet; drawn darker

    void Click();  // what a completed tap does
    void Down();   // what a touch going down does
};

}  // namespace qb
