/*
 * Gives widgets their rectangle, taken from a LayoutRect or a fallback size at the origin, and the
 * transparency state gathered along the parent chain.
 */
#include "Widget.h"

#include "LayoutRect.h"
#include "SceneObject.h"
#include "TransparencyGroup.h"

namespace qb {

WidgetRect RectOf(const SceneObject& o, Vec2 fallback) {
    if (auto* r = o.Get<LayoutRect>()) return {r->LocalCentre(), r->size};
    return {{0, 0}, fallback};
}

GroupState GroupStateOf(const SceneObject& o) {
    GroupState g;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (auto* t = p->Get<TransparencyGroup>(); t && t->enabled()) {
            // Alphas multiply, so 0.5 under 0.5 contributes 0.25, while a false flag at one level
            // holds for the result.
            g.alpha *= t->alpha;
            g.interactable = g.interactable && t->interactable;
            g.blocksRaycasts = g.blocksRaycasts && t->blocksRaycasts;
        }
    }
    return g;
}

}  // namespace qb
