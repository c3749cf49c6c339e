/*
 * Builds sets of scene objects that begin inactive and later switches them on one at a time at
 * random. The templates from LoadSwitchedOff go into Fill, and the vector Fill returns is what
 * SwitchOnRandomInactive draws from.
 */
#include "world/Pool.h"

#include <memory>

#include "base/Random.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"

namespace quobble {

namespace Pool {

std::vector<qb::TemplateRef> LoadSwitchedOff(std::string_view folder) {
    std::vector<qb::TemplateRef> out;
    for (const qb::TemplateRef& t : qb::Resources::LoadAll(folder)) {
        if (!t) continue;
        auto off = std::make_shared<qb::Template>();
        off->path = t->path;
        off->name = t->name;
        off->file = t->file;
        off->tree = t->tree;
        off->tree["active"] = false;
        out.push_back(std::move(off));
    }
    return out;
}

std::vector<qb::SceneObject*> Fill(const std::vector<qb::TemplateRef>& templates, qb::SceneObject* parent) {
    std::vector<qb::SceneObject*> out;
    out.reserve(templates.size());
    for (const qb::TemplateRef& t : templates)
        out.push_back(qb::Instantiate(t, parent));
    return out;
}

qb::SceneObject* SwitchOnRandomInactive(const std::vector<qb::SceneObject*>& objects) {
    int inactive = 0;
    for (qb::SceneObject* o : objects)
        if (o && !o->ActiveInHierarchy()) ++inactive;
    // Leaves before the draw, so Range is not asked for a number from an empty span.
    if (inactive == 0) return nullptr;
    // The draw counts inactive objects only, so the second pass must skip exactly what the first
    // did not count. With A active and B and C inactive, inactive is 2, and a pick of 1 passes
    // over B and switches on C.
    int pick = qb::Random::Range(0, inactive);
    for (qb::SceneObject* o : objects) {
        if (!o || o->ActiveInHierarchy()) continue;
        if (pick-- == 0) {
            o->SetActive(true);
            return o;
        }
    }
    return nullptr;
}

}  // namespace Pool

}  // namespace quobble
