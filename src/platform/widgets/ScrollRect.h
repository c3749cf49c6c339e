#pragma once

#include "render/Drawable.h"

namespace qb {

class SceneObject;

// A vertical scroll view. Its LayoutRect is the viewport; `content`, a child with a LayoutRect of its own, follows
// a dragging finger and is kept inside: content shorter than the viewport sits at its top, taller content never
// leaves a gap at either end. With `fitChildren` the ends are those of the
// content's active children (a list's rows) rather than of its rect, which may be laid out with room to spare.
// What lies outside the viewport is not drawn and takes no touches.
class ScrollRect : public Drawable {
    QB_COMPONENT(ScrollRect)
public:
    static void Describe(Schema<ScrollRect>& s);
    // The content may have changed while the view was hidden.
    void OnEnable() override { Clamp(); }
    void Update() override { Clamp(); }
    // The children show only inside the viewport.
    void Shape(DrawStyle& style) const override;

    // Moves the content by dy of this object's local units (up is positive), then keeps it inside.
    void Drag(double dy);
    // Puts the content back inside the viewport.
    void Clamp();

    SceneObject* content = nullptr;
    bool interactable = true;
    bool fitChildren = false;
};

}  // namespace qb
