#include "widgets/ScrollRect.h"

#include <algorithm>

#include "scene/SceneObject.h"
#include "widgets/Image.h"
#include "widgets/LayoutRect.h"
#include "widgets/Widget.h"

namespace qb {

void ScrollRect::Describe(Schema<ScrollRect>& s) {
    s.Field("content", &ScrollRect::content)
        .Field("interactable", &ScrollRect::interactable)
        .Field("fitChildren", &ScrollRect::fitChildren);
}

namespace {

// The vertical span of an object's active children in its own units; false when none has a size.
bool ChildrenSpan(const SceneObject& content, double& top, double& bottom) {
    bool any = false;
    for (const auto& child : content.children()) {
        if (!child->activeSelf() || child->IsDestroyed()) continue;
        double centre = child->localPosition.y, height = 0;
        if (const auto* r = child->Get<LayoutRect>()) {
            centre += r->LocalCentre().y * child->localScale.y;
            height = r->currentSize().y * child->localScale.y;
        } else if (const auto* image = child->Get<Image>()) {
            height = image->size.y * child->localScale.y;
        } else {
            continue;
        }
        const double t = centre + height / 2, b = centre - height / 2;
        top = any ? std::max(top, t) : t;
        bottom = any ? std::min(bottom, b) : b;
        any = true;
    }
    return any;
}

}  // namespace

void ScrollRect::Drag(double dy) {
    if (!content) return;
    content->localPosition.y += dy;
    Clamp();
}

void ScrollRect::Clamp() {
    const LayoutRect* rect = content ? content->Get<LayoutRect>() : nullptr;
    if (!rect || content->parent() != object()) return;
    const WidgetRect view = RectOf(*object(), {0, 0});
    const double viewTop = view.centre.y + view.size.y / 2, viewBottom = view.centre.y - view.size.y / 2;
    const double scale = content->localScale.y;
    double top = content->localPosition.y + (1 - rect->pivot.y) * rect->size.y * scale;
    double bottom = content->localPosition.y - rect->pivot.y * rect->size.y * scale;
    if (double childTop = 0, childBottom = 0; fitChildren && ChildrenSpan(*content, childTop, childBottom)) {
        top = content->localPosition.y + childTop * scale;
        bottom = content->localPosition.y + childBottom * scale;
    }
    double shift = 0;
    if (top - bottom <= viewTop - viewBottom || top < viewTop)
        shift = viewTop - top;
    else if (bottom > viewBottom)
        shift = viewBottom - bottom;
    content->localPosition.y += shift;
}

void ScrollRect::Shape(DrawStyle& style) const {
    const WidgetRect view = RectOf(*object(), {0, 0});
    style.clipChildren = DrawStyle::Box{view.centre, view.size};
}

QB_REGISTER(ScrollRect);

}  // namespace qb
