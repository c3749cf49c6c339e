#pragma once

#include "world/RoadObject.h"

namespace quobble {

// A road object a boosting player knocks away: it flies off along a short track of its own, and at the end of it
// takes its default track back.
class PushableRoadObject : public RoadObject {
public:
    qb::Vec2 defStartPos, defEndPos;
    bool push = false;

protected:
    // Traffic and traps leave the road at the same place, just past the widest screen, so a lane they block is free
    // again soon after they have gone by.
    qb::Vec2 TrackEnd(qb::Vec2 start) const override;
    void SetDefaultTrack(qb::Vec2 start, qb::Vec2 end) override;
    // Sends the object off from where it is now.
    void Push();
    // A pushed track runs at the push rate whatever the run does, the default one at RunProgress().
    float ProgressPerSecond() const override;
    virtual float RunProgress() const = 0;
    // One physics step; false once the track, pushed or default, has run out.
    bool Drive();
    // At the end of a pushed track, once the default track is back.
    virtual void PushEnded() {}
};

}  // namespace quobble
