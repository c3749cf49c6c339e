#pragma once

#include "anim/Clips.h"
#include "scene/Component.h"
#include "scene/SceneObject.h"
#include "scene/SceneRef.h"

namespace quobble {

// An overlay or window that static code shows by playing one clip on the clip player of its object, taken at its
// first activation. Each kind (Self) keeps its own player.
template <class Self>
class ClipOverlay : public qb::Component {
public:
    static inline qb::SceneRef<qb::Clips> anim;

    void Start() override { anim = object()->template Get<qb::Clips>(); }

protected:
    static void PlayClip(const char* clip) {
        if (anim) anim->Play(clip);
    }
};

}  // namespace quobble
