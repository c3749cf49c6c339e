#include "Flash.h"

#include "anim/Clips.h"
#include "scene/SceneObject.h"

namespace quobble {

void Flash::Describe(qb::Schema<Flash>& s) {
    s.Message("Show", &Flash::Show);
}

void Flash::Start() {
    anim = object()->Get<qb::Clips>();
}

void Flash::OnDestroy() {
    if (anim && anim->object() == object()) anim = nullptr;
}

void Flash::Show() {
    if (anim) anim->Play("Flash");
}

QB_REGISTER(Flash);

}  // namespace quobble
