/*
 * Moves an object along a straight segment by a fraction that the caller owns and passes in by
 * reference.
 */
#include "world/Track.h"

#include "scene/SceneObject.h"
#include "time/Time.h"

namespace quobble {

namespace Track {

bool Step(qb::SceneObject& object, float& journey, qb::Vec2 start, qb::Vec2 end, float progressPerSecond) {
    // Tested before the growth: the step that takes journey past 1 still places the object and
    // returns true, and false comes one step later.
    if (journey >= 1) return false;
    journey += qb::Time::fixedDeltaTime * progressPerSecond;
    Place(object, journey, start, end);
    return true;
}

void Place(qb::SceneObject& object, float journey, qb::Vec2 start, qb::Vec2 end) {
    qb::Vec2 p = qb::Lerp(start, end, journey);
    object.localPosition = {p.x, p.y, 0};
}

}  // namespace Track

}  // namespace quobble
