#pragma once

#include "render/Drawable.h"

namespace qb {

// Fades an object and everything under it together, and can make the whole subtree ignore touches.
class TransparencyGroup : public Drawable {
    QB_COMPONENT(TransparencyGroup)
public:
    static void Describe(Schema<TransparencyGroup>& s);
    void Shape(DrawStyle& style) const override { style.alpha *= alpha; }
    bool SetAnimated(std::string_view property, float value) override;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace qb
