#include "Tutorial.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "scene/SceneObject.h"
#include "scene/Scenes.h"

namespace quobble {

void Tutorial::Describe(qb::Schema<Tutorial>& s) {
    s.Field("anim", &Tutorial::anim);
    s.Message("Next", &Tutorial::Next).Message("Change", &Tutorial::Change);
}

void Tutorial::Start() {
    n = 0;
}

void Tutorial::Next() {
    if (anim)
        anim->Play("CircleShrink");
    else
        qb::Log::Warning("Tutorial has no demonstration clips");
}

void Tutorial::Change() {
    if (n == 0 || n == 1) {
        if (anim) anim->Play(n == 0 ? "Jumping" : "JumpButton");
        if (qb::Clips* own = Own()) own->Play("CircleGrow");
        ++n;
    } else if (n == 2) {
        qb::Scenes::Load("Quobble");
    }
}

// The object may carry the demonstration's player too (so the shrink clip's end event reaches Change); the
// tutorial's own one is the player that holds "CircleGrow".
qb::Clips* Tutorial::Own() const {
    qb::Clips* first = nullptr;
    for (auto& c : object()->components())
        if (auto* clips = dynamic_cast<qb::Clips*>(c.get())) {
            if (clips->HasClip("CircleGrow")) return clips;
            if (!first) first = clips;
        }
    return first;
}

QB_REGISTER(Tutorial);

}  // namespace quobble
