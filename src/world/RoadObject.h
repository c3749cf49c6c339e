#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace quobble {

// What every pooled object of a lane shares: it runs down the road along a track that starts where it was placed
// and ends where its kind's rule puts it, and comes back on that track each time it is switched on.
class RoadObject : public qb::Component {
public:
    void Start() override;
    void OnEnable() override;

    float journey = 0;
    qb::Vec2 startPos, endPos;

    // How much of its track the object covers per second of the physics steps now (journey per second).
    virtual float ProgressPerSecond() const = 0;
    // Where that takes it, in world units per second.
    qb::Vec2 WorldVelocity() const;

protected:
    // Where the track from the placed position ends.
    virtual qb::Vec2 TrackEnd(qb::Vec2 start) const = 0;
    // Takes the track the object runs when nothing has knocked it off.
    virtual void SetDefaultTrack(qb::Vec2 start, qb::Vec2 end);
    // One physics step at ProgressPerSecond(); false once the track has run out, the object then switched off with
    // journey back at 0.
    bool StepTrack();

private:
    bool trackSet_ = false;
};

}  // namespace quobble
