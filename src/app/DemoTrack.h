#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace quobble {

// The engine demo: moves its object back and forth along a straight track, in fixed steps.
class DemoTrack : public qb::Component {
    QB_COMPONENT(DemoTrack)
public:
    static void Describe(qb::Schema<DemoTrack>& s);
    void FixedUpdate() override;

    qb::Vec2 from{-300, 0};
    qb::Vec2 to{300, 0};
    float rate = 0.5f;  // journeys per second
    float journey = 0;
};

// The engine demo: writes a log line when a clip event (or a button) asks it to.
class DemoLog : public qb::Component {
    QB_COMPONENT(DemoLog)
public:
    static void Describe(qb::Schema<DemoLog>& s);
    void Write(const std::string& line);
    void PlayClip(const std::string& clip);
};

}  // namespace quobble
