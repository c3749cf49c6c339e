#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "app/MenuPilot.h"
#include "app/RoadPilot.h"
#include "base/Math.h"
#include "input/Input.h"

namespace qb {
class Engine;
}

namespace quobble {

class PlayerController;

// Plays the game like a decent player, through the same input a player gives: desktop keys (or the on-screen
// buttons when the settings turn them on) for the vehicle, taps for the menus. Used by the demo mode
// (`--autoplay`), the soak test and benchmarks. It reads the road and the menus through the game's own state and
// never moves anything itself.
class Autopilot {
public:
    struct Settings {
        bool menus = true;  // also taps through the menus, so runs follow each other without end
        // Each run it stops steering after a time drawn from this range (seconds of driving), so that runs end;
        // both 0: it drives as well as it can.
        double giveUpFrom = 0, giveUpTo = 0;
        std::uint64_t seed = 1;  // its own choices; the game's random numbers are left alone
        // false: it never steers (a new player who has not found the controls), only taps through the menus.
        bool steer = true;
        // Seconds a road object must have been on the screen before it reacts to it; 0: it reads the whole road at
        // once, off the screen too.
        double reaction = 0;
        // Seconds from one gesture on the road to the next; 0: a gesture a frame.
        double gesture = 0;
    };
    // What it has done and seen.
    struct Tally {
        int runs = 0;           // end screens reached
        int normalRuns = 0;     // runs that reached the three-lane spawning
        int continues = 0;      // runs resumed after a continue video
        int bonuses = 0;        // end bonuses asked for
        int purchases = 0;      // vehicles bought
        int dailyGifts = 0;     // daily gifts collected
        int timedGifts = 0;     // timed gifts collected when available
        int earlyGifts = 0;     // timed gifts asked for early, with a video
        int interstitials = 0;  // full-screen adverts closed
        int boosts = 0;         // boosts driven
        int laneChanges = 0;
        int jumps = 0;
        int taps = 0;
    };

    explicit Autopilot(Settings settings);

    // Once a frame, after the input backend has started the frame and before the canvas takes its touches.
    void Feed(const qb::Engine& engine);

    const Tally& tally() const { return tally_; }

private:
    void Drive(PlayerController& vehicle, long sceneCount);
    void Tap(qb::Vec2 screenPoint);
    void Count();

    Settings settings_;
    std::mt19937 random_;
    RoadPilot road_;
    MenuPilot menus_;
    Tally tally_;

    bool keyDown_ = false;
    qb::Key key_ = qb::Key::Space;
    bool touchDown_ = false;
    qb::Vec2 touchAt_;

    // The run being driven.
    long runScene_ = -1;
    double driveStarted_ = -1;  // scaled time the controls came on; -1 before
    double giveUpAfter_ = 0;
    bool normalSeen_ = false;
    std::string screen_;
    bool firstDeath_ = true, boosting_ = false;
    int pendingPurchase_ = -1;
};

}  // namespace quobble
