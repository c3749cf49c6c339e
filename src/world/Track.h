#pragma once

#include "base/Math.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The track motion every road and scenery object shares: while journey is below 1 it grows by the step duration
// times progress and the object sits at that point of the segment from start to end (clamped, depth 0).
namespace Track {

// One physics step; false when journey had already reached 1, which is where the caller ends the track.
bool Step(qb::SceneObject& object, float& journey, qb::Vec2 start, qb::Vec2 end, float progressPerSecond);
// Puts the object at the point of its track that journey gives.
void Place(qb::SceneObject& object, float journey, qb::Vec2 start, qb::Vec2 end);

}  // namespace Track

}  // namespace quobble
