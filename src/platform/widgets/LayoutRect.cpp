#include "widgets/LayoutRect.h"

#include "scene/SceneObject.h"
#include "widgets/Canvas.h"

namespace qb {

void LayoutRect::Describe(Schema<LayoutRect>& s) {
    s.Field("size", &LayoutRect::size)
        .Field("pivot", &LayoutRect::pivot)
        .Field("anchorMin", &LayoutRect::anchorMin)
        .Field("anchorMax", &LayoutRect::anchorMax)
        .Field("fullScreen", &LayoutRect::fullScreen);
}

namespace {

// The area an object's children are laid out in, from the canvas root down; null outside a canvas.
bool AreaInside(const SceneObject& o, LayoutArea& area, LayoutArea& screen) {
    if (!o.parent()) {
        const Canvas* canvas = o.Get<Canvas>();
        if (!canvas) return false;
        area = canvas->safeArea();
        screen = canvas->screenArea();
        return true;
    }
    if (!AreaInside(*o.parent(), area, screen)) return false;
    if (auto* rect = o.Get<LayoutRect>()) area = rect->Fit(area, screen);
    return true;
}

}  // namespace

void LayoutRect::Awake() {
    LayoutArea area, screen;
    if (object()->parent() && AreaInside(*object()->parent(), area, screen)) Fit(area, screen);
}

LayoutArea LayoutRect::Fit(const LayoutArea& parent, const LayoutArea& screen) {
    const LayoutArea& a = fullScreen ? screen : parent;
    const Vec2 point{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                     anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    const Vec2 offset{a.shift.x + (point.x - 0.5f) * a.grow.x, a.shift.y + (point.y - 0.5f) * a.grow.y};
    Vec3& p = object()->localPosition;
    p.x += offset.x - offset_.x;
    p.y += offset.y - offset_.y;
    offset_ = offset;
    grow_ = {(anchorMax.x - anchorMin.x) * a.grow.x, (anchorMax.y - anchorMin.y) * a.grow.y};
    // Children are placed about the object's position; a rect that grew about a pivot off its centre moved its centre.
    return {grow_, {(0.5f - pivot.x) * grow_.x, (0.5f - pivot.y) * grow_.y}};
}

bool LayoutRect::SetAnimated(std::string_view property, float value) {
    if (property == "position.x") {
        object()->localPosition.x = value + offset_.x;
        return true;
    }
    if (property == "position.y") {
        object()->localPosition.y = value + offset_.y;
        return true;
    }
    return false;
}

QB_REGISTER(LayoutRect);

}  // namespace qb
