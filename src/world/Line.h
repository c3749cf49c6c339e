#pragma once

#include "base/Math.h"
#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// A lane marking that runs along its track and jumps back to the start, for as long as the scene lasts.
class Line : public qb::Component {
    QB_COMPONENT(Line)
public:
    // Shared by all lines: the first line to reach the middle of the road still has to switch on its neighbour.
    static inline qb::Shared<bool> first{qb::Unlisted("Line.first")};

    static void Describe(qb::Schema<Line>& s);
    void Start() override;
    void FixedUpdate() override;

    float speed = 1;
    qb::Vec2 endPos;

    float journey = 0;
    qb::Vec2 startPos;
};

}  // namespace quobble
