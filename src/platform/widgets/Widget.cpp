/*
 * Shared helpers for widgets: the rectangle to draw and hit-test, the combined state of
 * transparency groups, and colour animation.
 */
#include "widgets/Widget.h"

#include "scene/SceneObject.h"
#include "widgets/LayoutRect.h"
#include "widgets/TransparencyGroup.h"

namespace qb {

WidgetRect RectOf(const SceneObject& o, Vec2 fallback) {
    // A LayoutRect wins over the fallback even when its size is zero.
    if (auto* r = o.Get<LayoutRect>()) return {r->LocalCentre(), r->currentSize()};
    return {{0, 0}, fallback};
}

GroupState GroupStateOf(const SceneObject& o) {
    GroupState g;
    // Starts at the object itself, so its own group counts too. Alphas multiply, 0.5 under 0.5
    // giving 0.25, and a single false flag switches off the whole subtree.
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* t = p->Get<TransparencyGroup>(); t && t->enabled()) {
            g.alpha *= t->alpha;
            g.interactable = g.interactable && t->interactable;
            g.blocksRaycasts = g.blocksRaycasts && t->blocksRaycasts;
        }
    }
    return g;
}

bool AnimateColor(Color& c, std::string_view property, float value) {
    if (property == "alpha" || property == "color.a")
        c.a = value;
    else if (property == "color.r")
        c.r = value;
    else if (property == "color.g")
        c.g = value;
    else if (property == "color.b")
        c.b = value;
    else
        return false;
    return true;
}

}  // namespace qb
