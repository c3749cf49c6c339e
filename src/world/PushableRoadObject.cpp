#include "world/PushableRoadObject.h"

#include "scene/SceneObject.h"

namespace quobble {

namespace {
// At 5 track lengths per second a push lasts about 0.2 seconds.
constexpr float kPushProgress = 5;
}  // namespace

qb::Vec2 PushableRoadObject::TrackEnd(qb::Vec2 start) const {
    return {start.x * -1.01f, start.y - 100.45f};
}

void PushableRoadObject::SetDefaultTrack(qb::Vec2 start, qb::Vec2 end) {
    defStartPos = start;
    defEndPos = end;
    // A push in the contacts before the first frame keeps its short track.
    if (!push) RoadObject::SetDefaultTrack(start, end);
}

void PushableRoadObject::Push() {
    qb::Vec3 p = object()->localPosition;
    startPos = {p.x, p.y};
    endPos = {p.x - 105, p.y + 80};
    journey = 0;
    push = true;
}

float PushableRoadObject::ProgressPerSecond() const {
    return push ? kPushProgress : RunProgress();
}

bool PushableRoadObject::Drive() {
    if (StepTrack()) return true;
    if (push) {
        // StepTrack has already switched the object off and zeroed journey, so its next appearance
        // begins at the default start.
        push = false;
        startPos = defStartPos;
        endPos = defEndPos;
        PushEnded();
    }
    return false;
}

}  // namespace quobble
