#pragma once

#include <array>
#include <unordered_map>
#include <vector>

namespace qb {
class SceneObject;
}

namespace quobble {

class PlayerController;

// The driving half of the autopilot: looks down the road through the game's own state (the spawner's lanes and
// their pooled objects, each one's track and progress, the colliders, the run's shared values) and picks the
// gesture a decent player would make this frame: a lane change towards the lane that stays clear longest and holds
// coins or a boost, or a jump over a trap in the vehicle's lane.
class RoadPilot {
public:
    enum class Move { None, Up, Down, Jump };

    // reaction 0: the pilot reads the whole road at once, off the screen too; above 0 it knows of an object only
    // once that object has been on the screen that long (seconds), as a player would. gesture: the least time from
    // one gesture to the next (a finger swipes once at a time); 0: a gesture a frame.
    explicit RoadPilot(double reaction = 0, double gesture = 0) : reaction_(reaction), gesture_(gesture) {}

    // The gesture for this frame, `now` being the run's scaled time in seconds. None while the vehicle cannot
    // steer or is still changing lane. A pilot that has given up heads for the nearest traffic instead.
    Move Decide(const PlayerController& vehicle, double now, bool givenUp = false);
    // The gesture was made at `now`: a jump's timing is measured from here.
    void Made(Move move, double now);

    // When the vehicle leaves the ground and lands again, seconds after the jump gesture, as measured so far.
    double liftDelay() const { return lift_; }
    double landDelay() const { return land_; }

    // How far ahead the road is read, in seconds.
    static constexpr double kHorizon = 2.5;

private:
    // When, from now, an object's collider overlaps the vehicle's (as if the vehicle drove in the object's lane).
    struct Span {
        double in, out;
    };
    struct LaneView {
        std::vector<Span> traffic, traps, coins, boosts;
    };

    std::array<LaneView, 3> Look(const PlayerController& vehicle) const;
    // Notes when each road object came on the screen.
    void Notice(const PlayerController& vehicle);
    bool Noticed(const qb::SceneObject* o) const;
    double ValueOf(const LaneView& lane, double arrive, bool boosting, double boostLeft) const;
    static bool ClearDuring(const LaneView& lane, double from, double to);
    bool TrapToJump(const LaneView& lane, double boostLeft) const;
    void Observe(double now);

    double reaction_ = 0, gesture_ = 0;
    double moved_ = -1;  // when the last gesture was made; -1 before any
    std::unordered_map<const qb::SceneObject*, double> onScreenSince_;
    double now_ = 0;
    double jumpPressed_ = -1;  // when the last jump gesture was made; -1 before any
    bool wasJumping_ = false;
    double lift_ = 0.1, land_ = 0.6;  // cautious until a jump has been seen
    bool wasBoosting_ = false;
    double boostStarted_ = 0;
    double boostLasts_ = 3;  // the shortest boost seen, once one has ended
};

}  // namespace quobble
