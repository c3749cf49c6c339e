#include "Flash.h"

#include "Clips.h"
#include "SceneObject.h"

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
