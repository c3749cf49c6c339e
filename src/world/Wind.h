#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace quobble {

// A wind gust drifting across the road at a pace tied to the run speed, at a new height on every appearance.
// Scenery only: it touches nothing.
class Wind : public qb::Component {
    QB_COMPONENT(Wind)
public:
    void OnEnable() override;
    void FixedUpdate() override;

    float journey = 0;
    qb::Vec2 startPos, endPos;
};

}  // namespace quobble
