#include "app/RoadPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/PlayerController.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "widgets/Canvas.h"
#include "world/Boost.h"
#include "world/Coin.h"
#include "world/PushableRoadObject.h"
#include "world/SpawnTraffic.h"
#include "world/Trap.h"

namespace quobble {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A lane change takes a gesture and a few frames of movement; the lanes passed must be clear that long.
constexpr double kStep = 0.08;
// Values of what a lane holds ahead: seconds it stays clear count most, then a boost, then coins.
constexpr double kPerClearSecond = 4;
constexpr double kPerCoin = 1;
constexpr double kPerBoost = 3;
constexpr double kPerJump = 0.5;
constexpr double kPerStep = 0.3;
constexpr double kHysteresis = 0.25;
// Contacts are tested at fixed steps: a little room on either side of a window.
constexpr double kMargin = 0.03;
// How early before a trap a jump may be made, beyond the time the vehicle needs to leave the ground.
constexpr double kJumpWindow = 0.08;

// The times t >= 0 at which a box moving at v overlaps a still one, along one axis: [lo + v t, hi + v t] against
// [boxLo, boxHi], strictly.
void AxisWindow(double lo, double hi, double v, double boxLo, double boxHi, double& from, double& to) {
    // Without movement along this axis the overlap either lasts for good, which leaves the window
    // as it is, or never comes, which empties it by putting its start at infinity.
    if (v == 0) {
        if (lo < boxHi && boxLo < hi) return;
        from = kInfinity;
        return;
    }
    // A box at 10 to 12 moving at -4 towards one at 0 to 2 gives a = 3 and b = 2, so the window is
    // 2 to 3; min and max put the two in order whatever the sign of v. Calling this for x and then
    // y on the same pair leaves the time both axes overlap.
    const double a = (boxLo - hi) / v, b = (boxHi - lo) / v;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
}

}  // namespace

std::array<RoadPilot::LaneView, 3> RoadPilot::Look(const PlayerController& vehicle) const {
    std::array<LaneView, 3> lanes;
    const SpawnTraffic* spawner = SpawnTraffic::spawnTraffic.get();
    const auto* own = vehicle.object()->Get<qb::Collider>();
    const int current = PlayerController::roadLane;
    if (!spawner || !own || current < 0 || current >= static_cast<int>(spawner->roadObjects.size())) return lanes;
    const qb::SceneObject* currentLane = spawner->roadObjects[current].roadlane;
    if (!currentLane) return lanes;
    const qb::Collider::WorldShape me = own->World();
    const qb::Vec2 origin = currentLane->LocalToWorld({0, 0});

    for (int l = 0; l < 3 && l < static_cast<int>(spawner->roadObjects.size()); ++l) {
        const RoadObjects& pool = spawner->roadObjects[l];
        if (!pool.roadlane) continue;
        // Where the vehicle's collider is once it drives in this lane.
        const qb::Vec2 shift = pool.roadlane->LocalToWorld({0, 0}) - origin;
        const qb::Vec2 lo = me.min + shift, hi = me.max + shift;
        auto span = [&](const qb::SceneObject* o, std::vector<Span>& into) {
            if (!o || !o->ActiveInHierarchy() || o->IsDestroyed() || !Noticed(o)) return;
            const auto* road = o->Get<RoadObject>();
            const auto* collider = o->Get<qb::Collider>();
            if (!road || !collider) return;
            if (const auto* pushed = dynamic_cast<const PushableRoadObject*>(road); pushed && pushed->push) return;
            const double rate = road->ProgressPerSecond();
            const qb::Vec2 v = road->WorldVelocity();
            const double life = rate > 0 ? (1 - road->journey) / rate : kHorizon;
            const qb::Collider::WorldShape w = collider->World();
            double from = 0, to = std::min(kHorizon, life);
            AxisWindow(w.min.x, w.max.x, v.x, lo.x, hi.x, from, to);
            AxisWindow(w.min.y, w.max.y, v.y, lo.y, hi.y, from, to);
            if (to > from) into.push_back({from, to});
        };
        LaneView& view = lanes[l];
        for (const qb::SceneObject* o : pool.vehicles)
            span(o, view.traffic);
        for (const qb::SceneObject* o : pool.traps)
            if (const auto* trap = o ? o->Get<Trap>() : nullptr; trap && !trap->playerEnter) span(o, view.traps);
        for (const qb::SceneObject* o : pool.pickups) {
            if (!o) continue;
            if (const auto* coin = o->Get<Coin>(); coin && !coin->playerEnter) span(o, view.coins);
            if (const auto* boost = o->Get<Boost>(); boost && !boost->playerEnter) span(o, view.boosts);
        }
    }
    return lanes;
}

void RoadPilot::Notice(const PlayerController& vehicle) {
    if (reaction_ <= 0) return;
    const SpawnTraffic* spawner = SpawnTraffic::spawnTraffic.get();
    const qb::Scene* scene = vehicle.object()->scene();
    const qb::Camera* camera = scene ? qb::Camera::Find(*scene) : nullptr;
    if (!spawner || !camera) return;
    // The camera's view of the world on this screen.
    const int w = qb::Input::screenWidth(), h = qb::Input::screenHeight();
    const float k = camera->ScaleFor(w, h);
    const qb::Vec3 c = camera->object()->localPosition;
    const qb::Vec2 half{w / (2 * k), h / (2 * k)};
    auto note = [&](const qb::SceneObject* o) {
        if (!o || !o->ActiveInHierarchy()) {
            onScreenSince_.erase(o);
            return;
        }
        const auto* collider = o->Get<qb::Collider>();
        const qb::Vec2 p = collider ? collider->World().centre : o->WorldPosition().xy();
        if (std::abs(p.x - c.x) < half.x && std::abs(p.y - c.y) < half.y) onScreenSince_.try_emplace(o, now_);
    };
    for (const RoadObjects& pool : spawner->roadObjects)
        for (const auto* set : {&pool.vehicles, &pool.traps, &pool.pickups})
            for (const qb::SceneObject* o : *set)
                note(o);
}

bool RoadPilot::Noticed(const qb::SceneObject* o) const {
    if (reaction_ <= 0) return true;
    const auto it = onScreenSince_.find(o);
    return it != onScreenSince_.end() && now_ - it->second >= reaction_;
}

// Traps block a lane here just as traffic does, since no jump is counted on while changing lane.
// Windows that merely touch either end of the interval do not block.
bool RoadPilot::ClearDuring(const LaneView& lane, double from, double to) {
    auto meets = [&](const std::vector<Span>& spans) {
        return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.in < to && s.out > from; });
    };
    return !meets(lane.traffic) && !meets(lane.traps);
}

// Scores a lane entered `arrive` seconds from now. An empty lane gets 2.5 * 4 = 10; one with
// traffic at 1.5 seconds and two coins before it gets 1.5 * 4 + 2 = 8.
double RoadPilot::ValueOf(const LaneView& lane, double arrive, bool boosting, double boostLeft) const {
    double clear = kHorizon;
    int pushes = 0, jumps = 0;
    // While a boost lasts what the vehicle drives into is knocked away and pays a coin.
    auto pushable = [&](const Span& s) { return boosting && s.out < boostLeft; };
    for (const Span& s : lane.traffic) {
        if (pushable(s)) {
            ++pushes;
        } else if (s.out > arrive) {
            clear = std::min(clear, std::max(s.in, 0.0));
        }
    }
    // Seconds until the jump in progress is expected to land, 0 on the ground.
    const double airborne = jumpPressed_ >= 0 && PlayerController::isJumping ? jumpPressed_ + land_ - now_ : 0;
    for (const Span& s : lane.traps) {
        if (pushable(s)) {
            ++pushes;
        } else if (s.out < airborne - kMargin) {
            // Cleared by the jump already in the air.
        } else if (s.in >= arrive + lift_ && s.out - s.in <= land_ - lift_ - 2 * kMargin) {
            // A trap costs a jump rather than ending the clear time if it comes after take-off is
            // possible and is short enough to fly over: with lift 0.1 and land 0.6, at most 0.6 -
            // 0.1 - 0.06 = 0.44 seconds long.
            ++jumps;
        } else if (s.out > arrive) {
            clear = std::min(clear, std::max(s.in, 0.0));
        }
    }
    // Pickups count only between arrival and the first obstacle, so this has to follow both loops
    // that shorten `clear`.
    int coins = 0, boosts = 0;
    for (const Span& s : lane.coins)
        if (s.in >= arrive && s.in < clear) ++coins;
    for (const Span& s : lane.boosts)
        if (s.in >= arrive && s.in < clear) ++boosts;
    return clear * kPerClearSecond + (coins + pushes) * kPerCoin + boosts * kPerBoost - jumps * kPerJump;
}

bool RoadPilot::TrapToJump(const LaneView& lane, double boostLeft) const {
    if (PlayerController::isJumping) return false;
    // A jump pressed a moment ago is still lifting off: pressing again would start it over, too late.
    if (jumpPressed_ >= 0 && now_ - jumpPressed_ < lift_ + kMargin) return false;
    const bool boosting = PlayerController::boost;
    return std::any_of(lane.traps.begin(), lane.traps.end(), [&](const Span& s) {
        if (boosting && s.out < boostLeft) return false;
        return s.in >= lift_ && s.in < lift_ + kJumpWindow && s.out <= land_ - kMargin;
    });
}

void RoadPilot::Observe(double now) {
    now_ = now;
    const bool jumping = PlayerController::isJumping;
    if (jumpPressed_ >= 0) {
        const double since = now - jumpPressed_;
        // Take-off and landing are seen as changes of the flag between two calls. One that comes
        // too long after the gesture is not taken as its result, and the earlier measurement
        // stays.
        if (jumping && !wasJumping_ && since < 0.5) lift_ = since;
        if (!jumping && wasJumping_ && since > lift_ && since < 2) land_ = since;
    }
    wasJumping_ = jumping;
    const bool boosting = PlayerController::boost;
    if (boosting && !wasBoosting_) boostStarted_ = now;
    if (!boosting && wasBoosting_) boostLasts_ = now - boostStarted_;
    wasBoosting_ = boosting;
}

RoadPilot::Move RoadPilot::Decide(const PlayerController& vehicle, double now, bool givenUp) {
    Observe(now);
    Notice(vehicle);
    if (!vehicle.CanSteer() || vehicle.journey < 1) return Move::None;
    // A finger makes one gesture at a time.
    if (moved_ >= 0 && now - moved_ < gesture_) return Move::None;
    // Gestures follow each other at `step`; each lane change then takes kStep to arrive.
    const double step = std::max(kStep, gesture_);
    auto arrival = [&](int steps) { return steps > 0 ? step * (steps - 1) + kStep : 0.0; };
    const auto lanes = Look(vehicle);
    const bool boosting = PlayerController::boost;
    const double boostLeft = boosting ? std::max(0.0, boostStarted_ + boostLasts_ - now - 0.3) : 0;
    const int current = PlayerController::roadLane;
    if (givenUp) {
        int nearest = current;
        double soonest = kInfinity;
        for (int l = 0; l < 3; ++l)
            for (const Span& s : lanes[l].traffic)
                if (s.in > arrival(std::abs(l - current)) && s.in < soonest) {
                    soonest = s.in;
                    nearest = l;
                }
        return nearest < current ? Move::Up : nearest > current ? Move::Down : Move::None;
    }

    int best = current;
    double bestValue = -kInfinity, currentValue = -kInfinity;
    for (int target = 0; target < 3; ++target) {
        const int steps = std::abs(target - current);
        const int dir = target > current ? 1 : -1;
        bool reachable = true;
        // Every lane on the way, the target included, must be clear until the vehicle is through it.
        for (int i = 1; i <= steps && reachable; ++i) {
            const LaneView& passed = lanes[current + dir * i];
            if (boosting) continue;
            reachable = ClearDuring(passed, 0, arrival(i) + kStep);
        }
        if (!reachable) continue;
        const double value = ValueOf(lanes[target], arrival(steps), boosting, boostLeft) - steps * kPerStep;
        if (target == current) currentValue = value;
        if (value > bestValue) {
            bestValue = value;
            best = target;
        }
    }
    if (best != current && bestValue > currentValue + kHysteresis) return best < current ? Move::Up : Move::Down;
    if (TrapToJump(lanes[current], boostLeft)) return Move::Jump;
    return Move::None;
}

void RoadPilot::Made(Move move, double now) {
    if (move == Move::Jump) jumpPressed_ = now;
    if (move != Move::None) moved_ = now;
}

}  // namespace quobble
