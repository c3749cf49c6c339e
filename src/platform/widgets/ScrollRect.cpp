#include "widgets/ScrollRect.h"

#include "scene/SceneObject.h"
#include "widgets/LayoutRect.h"
#include "widgets/Widget.h"

namespace qb {

void ScrollRect::Describe(Schema<ScrollRect>& s) {
    s.Field("content", &ScrollRect::content).Field("interactable", &ScrollRect::interactable);
}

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
    const double top = content->localPosition.y + (1 - rect->pivot.y) * rect->size.y * scale;
    const double bottom = content->localPosition.y - rect->pivot.y * rect->size.y * scale;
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
