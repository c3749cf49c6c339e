#pragma once

#include <map>
#include <random>
#include <string>

#include "base/Math.h"

namespace qb {
class Scene;
class SceneObject;
}  // namespace qb

namespace quobble {

// The menu half of the autopilot: picks the control a player keen on playing on would tap next, among those on
// the screen now (found by name, shown whole, not moving, and the top-most control at their centre): adverts closed,
// rewards collected, the daily and the timed gift taken (now and then the early gift for a video), the first
// affordable vehicle bought in the garage, play; on the road the continue offer and the pause panel; at the end of
// a run the bonus, then a restart, or the menu when there is something to take or buy. Panels it does not know
// are closed by a control of a harmless name, and a user-name field gets a name.
class MenuPilot {
public:
    // What was tapped, for the tally.
    enum class Kind { None, Other, Interstitial, DailyGift, TimedGift, EarlyGift, Continue, Bonus, Buy, Play };

    struct Choice {
        qb::SceneObject* control = nullptr;
        Kind kind = Kind::None;
    };

    // The control to tap now, if any; `now` counts real seconds, and taps are spaced to let panels settle.
    // `sceneCount` tells one scene from the next (the engine's count of scenes).
    Choice Choose(qb::Scene& scene, long sceneCount, double now, int width, int height, std::mt19937& random);

    // Seconds a video offer (continue, bonus) is left waiting before it is declined.
    static constexpr double kVideoPatience = 8;
    // Seconds between two taps.
    static constexpr double kTapSpacing = 0.4;

private:
    qb::SceneObject* Shown(qb::Scene& scene, const std::string& path, int width, int height);
    Choice Menu(qb::Scene& scene, int width, int height, std::mt19937& random);
    Choice Road(qb::Scene& scene, int width, int height, std::mt19937& random);
    Choice End(qb::Scene& scene, int width, int height, std::mt19937& random);
    Choice Unknown(qb::Scene& scene, int width, int height);
    // The cheapest vehicle that is not owned and that the wallet pays for; -1 when there is none.
    static int VehicleToBuy();

    struct Seen {
        qb::Vec2 point;
        long frame = -1;
    };
    std::map<std::string, Seen> seen_;  // where each control was last seen, to tell a settled one
    long frame_ = 0;
    double now_ = 0;
    double nextTap_ = 0;
    double idleSince_ = 0;  // when the last known control was tapped

    long scene_ = -1;  // the scene the per-scene choices below belong to
    double continueAsked_ = -1, bonusAsked_ = -1;
    bool endDecided_ = false, toMenu_ = false;
    bool giftOpened_ = false, earlyGift_ = false;
    double giftClose_ = 0;  // the gift panel may be closed from then on
};

}  // namespace quobble
