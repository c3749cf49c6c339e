#include "world/RoadObject.h"

#include "scene/SceneObject.h"
#include "world/Track.h"

namespace quobble {

void RoadObject::Start() {
    qb::Vec3 p = object()->localPosition;
    qb::Vec2 start{p.x, p.y};
    SetDefaultTrack(start, TrackEnd(start));
    trackSet_ = true;
}

// An object switched on again starts from where its track says, not from where it was switched off.
void RoadObject::OnEnable() {
    if (trackSet_) Track::Place(*object(), journey, startPos, endPos);
}

qb::Vec2 RoadObject::WorldVelocity() const {
    const qb::SceneObject* parent = object()->parent();
    if (!parent) return {};
    return (parent->LocalToWorld(endPos) - parent->LocalToWorld(startPos)) * ProgressPerSecond();
}

void RoadObject::SetDefaultTrack(qb::Vec2 start, qb::Vec2 end) {
    startPos = start;
    endPos = end;
}

bool RoadObject::StepTrack() {
    if (Track::Step(*object(), journey, startPos, endPos, ProgressPerSecond())) return true;
    object()->SetActive(false);
    journey = 0;
    return false;
}

}  // namespace quobble
