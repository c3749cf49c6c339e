/*
 * A fixed-step mover that shuttles its object between two points, and a message receiver that logs
 * text or starts a clip on its own object.
 */
#include "DemoTrack.h"

#include "anim/Clips.h"
#include "base/Log.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace quobble {

void DemoTrack::Describe(qb::Schema<DemoTrack>& s) {
    s.Field("from", &DemoTrack::from).Field("to", &DemoTrack::to).Field("rate", &DemoTrack::rate);
}

void DemoTrack::FixedUpdate() {
    journey += qb::Time::fixedDeltaTime * rate;
    // Subtracting keeps the overshoot, so the round trip does not drift.
    if (journey >= 2) journey -= 2;
    // The second half runs backwards: a journey of 1.5 gives 0.5, the midpoint, on the way back
    // and turned by 180 degrees.
    float t = journey <= 1 ? journey : 2 - journey;
    qb::Vec2 p = qb::Lerp(from, to, t);
    object()->localPosition = {p.x, p.y, 0};
    object()->localRotation = journey <= 1 ? 0 : 180;
}

void DemoLog::Describe(qb::Schema<DemoLog>& s) {
    s.Message("Write", &DemoLog::Write).Message("PlayClip", &DemoLog::PlayClip);
}

void DemoLog::Write(const std::string& line) {
    qb::Log::Info(line);
}

void DemoLog::PlayClip(const std::string& clip) {
    // An object without clips ignores the request.
    if (auto* c = object()->Get<qb::Clips>()) c->Play(clip);
}

QB_REGISTER(DemoTrack);
QB_REGISTER(DemoLog);

}  // namespace quobble
