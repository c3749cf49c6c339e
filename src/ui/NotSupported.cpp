#include "NotSupported.h"

#include "anim/Clips.h"
#include "scene/SceneObject.h"

namespace quobble {

void NotSupported::Describe(qb::Schema<NotSupported>& s) {
    s.Message("OpenWindow", &NotSupported::OpenWindow);
}

void NotSupported::Start() {
    anim = object()->Get<qb::Clips>();
}

void NotSupported::OnDestroy() {
    if (anim && anim->object() == object()) anim = nullptr;
}

void NotSupported::OpenWindow() {
    if (anim) anim->Play("MenuGrow");
}

QB_REGISTER(NotSupported);

}  // namespace quobble
