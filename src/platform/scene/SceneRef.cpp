/*
 * Lists each slot as it is constructed, so that Forget can empty those that name a dying target.
 */
#include "scene/SceneRef.h"

#include <vector>

namespace qb {

namespace {
std::vector<SceneRefSlot*>& Slots() {
    static std::vector<SceneRefSlot*> slots;
    return slots;
}
}  // namespace

SceneRefSlot::SceneRefSlot() {
    // Slots are not taken out again, so they must outlive the last call to Forget.
    Slots().push_back(this);
}

void SceneRefSlot::Forget(const void* target) {
    for (SceneRefSlot* s : Slots())
        if (s->target_ == target) s->target_ = nullptr;
}

}  // namespace qb
