#include <gtest/gtest.h>

#include "GameScene.h"
#include "core/Pause.h"
#include "economy/Wallet.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "ui/ScreenChanger.h"
#include "widgets/Image.h"
#include "world/Boost.h"
#include "world/Coin.h"
#include "world/Line.h"
#include "world/SpawnTraffic.h"
#include "world/Traffic.h"
#include "world/Trap.h"

using namespace quobble;

namespace {

using nlohmann::json;
using quobble::test::GameScene;
using quobble::test::WorldFixtures;

// Three lanes on top of each other at the origin, one road object in the given lane at (x, 0), and the player's
// vehicle over it, so only the lane numbers decide whether a contact counts.
json Road(int lane, const json& object) {
    json lanes = json::array();
    for (int l = 0; l < 3; ++l) {
        json o = {{"name", "Road Lane " + std::to_string(l)}};
        if (l == lane) o["children"] = json::array({object});
        lanes.push_back(o);
    }
    // The player has no position of its own and a collider 40 wide, so the objects placed at x
    // from 0 to 10 overlap it from the start, while the vehicle placed at 100 stays clear.
    return json::array({
        {{"name", "Road"}, {"children", lanes}},
        {{"name", "Player"},
         {"tag", "Player"},
         {"components",
          json::array({{{"type", "Collider"}, {"size", {40, 40}}, {"isTrigger", true}, {"body", true}}})}},
    });
}

// The object is named after its type, which is how Placed finds it again. The order of the
// components matters: Vehicle changes the behaviour at index 0 and the collider at index 1.
json Thing(const std::string& type, float x = 0) {
    return {{"name", type},
            {"position", {x, 0}},
            {"components",
             json::array({{{"type", type}}, {{"type", "Collider"}, {"size", {10, 10}}, {"isTrigger", true}}})}};
}

// Builds on Thing, then swaps in a behaviour with speed 0 and adds the Body image and the inactive
// Smokes object, whose sprite and active state the tests read to tell a hit vehicle from an
// untouched one.
json Vehicle(float x) {
    json t = Thing("Traffic", x);
    t["components"][0] = {{"type", "Traffic"}, {"speed", 0}, {"crashed", "Sprites/Traffic/CarCrashed.svg"}};
    t["components"][1]["body"] = true;
    t["children"] = json::parse(R"([{"name": "Vehicle", "children": [
        {"name": "Body", "components": [{"type": "Image", "sprite": "Sprites/Traffic/Car.svg"}]},
        {"name": "Smokes", "active": false}]}])");
    return t;
}

// The path must name an object in the scene, since the result of Find is dereferenced directly. T
// may be a base class: Pickup serves for both Coin and Boost.
template <class T>
T* Placed(GameScene& w, int lane, const std::string& name) {
    return w.Find("Road/Road Lane " + std::to_string(lane) + "/" + name)->Get<T>();
}

}  // namespace

TEST(RoadObjects, PickupsAreTakenOnlyInThePlayersLaneAndNotInTheAir) {
    struct Case {
        const char* type;
        int lane;
        int playerLane;
        bool jumping;
        bool taken;
    };
    const Case cases[] = {
        {"Coin", 1, 1, false, true},   {"Coin", 0, 0, false, true},  {"Coin", 0, 1, false, false},
        {"Coin", 2, 1, false, false},  {"Coin", 1, 1, true, false},  {"Boost", 2, 2, false, true},
        {"Boost", 1, 2, false, false}, {"Boost", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        GameScene w(WorldFixtures());
        w.AddRoots(Road(c.lane, Thing(c.type)));
        // These are statics, so each case sets both of them before its first step, even where the
        // value is the usual one.
        PlayerController::roadLane = c.playerLane;
        PlayerController::isJumping = c.jumping;
        int coins = Wallet::GetCoins();
        w.Run(0.2);
        auto* p = Placed<Pickup>(w, c.lane, c.type);
        std::string what = std::string(c.type) + " in lane " + std::to_string(c.lane);
        EXPECT_EQ(p->playerEnter, c.taken) << what;
        // Taking a pickup moves it almost to the end of its track instead of switching it off; one
        // that is not taken stays at 0 because the road is not moving here.
        EXPECT_FLOAT_EQ(p->journey, c.taken ? 0.99f : 0) << what;
        EXPECT_EQ(Wallet::GetCoins() - coins, c.taken && std::string(c.type) == "Coin" ? 1 : 0) << what;
    }
}

// The guard holds for as long as the pickup is out and is cleared when it runs off the end of its track.
TEST(RoadObjects, ATakenPickupRunsOutAndComesBackTakeable) {
    GameScene w(WorldFixtures());
    w.AddRoots(Road(1, Thing("Coin", 5)));
    int coins = Wallet::GetCoins();
    w.Run(0.5);
    EXPECT_EQ(Wallet::GetCoins() - coins, 1);
    auto* coin = Placed<Coin>(w, 1, "Coin");
    PlayerController::staticSpeed = 10;  // 0.02 of track a step
    // The coin stands at 0.99, so 0.02 more carries it past 1 and it is placed at the end of its
    // track. The step after that switches it off and clears the guard and the journey.
    w.FixedStep();
    EXPECT_EQ(coin->object()->localPosition, qb::Vec3(-5, -82, 0));
    w.FixedStep();
    EXPECT_FALSE(coin->object()->activeSelf());
    EXPECT_FALSE(coin->playerEnter);
    EXPECT_FLOAT_EQ(coin->journey, 0);
}

TEST(RoadObjects, TrafficInThePlayersLaneCrashesThePlayerOrIsPushedAwayWhileBoosting) {
    struct Case {
        const char* name;
        int lane;
        bool boosting;
        bool jumping;
        bool crash;
        bool push;
    };
    // No case sets roadLane, so the table relies on lane 1 being the player's lane in a new scene.
    const Case cases[] = {
        {"crash", 1, false, false, true, false},
        {"a jump does not clear traffic", 1, false, true, true, false},
        {"push", 1, true, false, false, true},
        {"other lane", 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        GameScene w(WorldFixtures());
        w.AddRoots(Road(c.lane, Vehicle(10)));
        PlayerController::boost = c.boosting;
        PlayerController::isJumping = c.jumping;
        int coins = Wallet::GetCoins();
        w.Frame();
        w.FixedStep();
        auto* t = Placed<Traffic>(w, c.lane, "Traffic");
        EXPECT_EQ(PlayerController::stopPlayer, c.crash) << c.name;
        EXPECT_EQ(t->push, c.push) << c.name;
        EXPECT_EQ(Wallet::GetCoins() - coins, c.push ? 1 : 0) << c.name;
        // A crash and a push leave the same marks on the vehicle, smoke and the crashed sprite;
        // only stopPlayer, push and the coin tell them apart.
        bool hit = c.crash || c.push;
        EXPECT_EQ(t->smokes->activeSelf(), hit) << c.name;
        EXPECT_EQ(t->body->Get<qb::Image>()->sprite(),
                  hit ? "Sprites/Traffic/CarCrashed.svg" : "Sprites/Traffic/Car.svg")
            << c.name;
    }
}

// Pushed at (10, 0), the vehicle flies to (-95, 80) in 0.2 seconds whatever the run speed, then ends its track,
// reports the pass and looks as before.
TEST(RoadObjects, APushedVehicleFliesOffAndStillReportsAPass) {
    GameScene w(WorldFixtures());
    w.AddRoots(Road(1, Vehicle(10)));
    PlayerController::boost = true;
    w.Frame();
    w.FixedStep();
    auto* t = Placed<Traffic>(w, 1, "Traffic");
    ASSERT_TRUE(t->push);
    EXPECT_EQ(t->startPos, qb::Vec2(10, 0));
    EXPECT_EQ(t->endPos, qb::Vec2(-95, 80));
    for (int i = 0; i < 10; ++i)
        w.FixedStep();
    EXPECT_NEAR(t->object()->localPosition.x, -95, 1e-3);
    EXPECT_NEAR(t->object()->localPosition.y, 80, 1e-3);
    EXPECT_EQ(GameScene::LogCount("Car passed traffic"), 0);
    w.FixedStep();
    w.FixedStep();
    EXPECT_FALSE(t->object()->activeSelf());
    EXPECT_EQ(GameScene::LogCount("Car passed traffic"), 1);
    EXPECT_FALSE(t->push);
    EXPECT_EQ(t->startPos, qb::Vec2(10, 0));
    EXPECT_NEAR(t->endPos.x, -10.1f, 1e-4);
    EXPECT_NEAR(t->endPos.y, -100.45f, 1e-4);
    EXPECT_FALSE(t->smokes->activeSelf());
    EXPECT_EQ(t->body->Get<qb::Image>()->sprite(), "Sprites/Traffic/Car.svg");
}

TEST(RoadObjects, TrafficHoldsStillWhilePausedAndDrivesBackWhileTheRunIsStopped) {
    GameScene w(WorldFixtures());
    w.AddRoots(Road(0, Vehicle(100)));
    w.Run(0.1);  // first activation
    auto* t = Placed<Traffic>(w, 0, "Traffic");
    t->speed = 4;
    PlayerController::staticSpeed = 10;
    w.FixedStep();
    float journey = t->journey;
    // The vehicle moves at the run speed less its own, 10 - 4 = 6, which gives 0.02 * 6 * 0.033 =
    // 0.00396 for one step.
    EXPECT_NEAR(journey, 0.02f * 6 * 0.033f, 1e-6);
    // The run speed stays at 10 here, so only the pause can hold the journey still.
    Pause::pauseGame = true;
    w.Run(1);
    EXPECT_FLOAT_EQ(t->journey, journey);
    Pause::pauseGame = false;
    PlayerController::staticSpeed = 0;
    w.Run(1);
    // With the run stopped the difference is 0 - 4 = -4, so the journey falls below 0, yet the
    // vehicle is not drawn behind its starting point.
    EXPECT_LT(t->journey, 0);
    EXPECT_EQ(t->object()->localPosition, qb::Vec3(100, 0, 0));
}

// A trap landed on is harmless while airborne; still overlapping after the landing, it crashes on the next step,
// and only once.
TEST(RoadObjects, ALandedJumpStillOverlappingATrapCrashes) {
    GameScene w(WorldFixtures());
    w.AddRoots(Road(1, Thing("Trap")));
    PlayerController::isJumping = true;
    w.Run(0.2);
    auto* trap = Placed<Trap>(w, 1, "Trap");
    EXPECT_FALSE(PlayerController::stopPlayer);
    // The guard must stay clear in the air, because the contact has already begun and the landing
    // has to count within that same overlap.
    EXPECT_FALSE(trap->playerEnter);
    PlayerController::isJumping = false;
    w.FixedStep();
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_TRUE(trap->playerEnter);
}

TEST(RoadObjects, ATrapInAnotherLaneOrHitWhileBoostingDoesNotCrash) {
    struct Case {
        int lane;
        bool boosting;
        bool push;
    };
    for (const Case& c : {Case{2, false, false}, Case{1, true, true}}) {
        GameScene w(WorldFixtures());
        w.AddRoots(Road(c.lane, Thing("Trap", 3)));
        PlayerController::boost = c.boosting;
        int coins = Wallet::GetCoins();
        w.Frame();
        w.FixedStep();
        auto* trap = Placed<Trap>(w, c.lane, "Trap");
        EXPECT_FALSE(PlayerController::stopPlayer);
        // A push leaves playerEnter clear, so push itself is the sign that a boosted contact has
        // been dealt with.
        EXPECT_FALSE(trap->playerEnter);
        EXPECT_EQ(trap->push, c.push);
        EXPECT_EQ(Wallet::GetCoins() - coins, c.push ? 1 : 0);
        if (c.push) {
            EXPECT_EQ(trap->endPos, qb::Vec2(3 - 105, 80));
        }
    }
}

// However many steps the boosted contact lasts, the trap is knocked away once, from where it was hit, for one coin.
TEST(RoadObjects, ABoostedContactKnocksATrapAwayOnce) {
    GameScene w(WorldFixtures());
    w.AddRoots(Road(1, Thing("Trap", 3)));
    PlayerController::boost = true;
    int coins = Wallet::GetCoins();
    w.Frame();
    auto* trap = Placed<Trap>(w, 1, "Trap");
    // Eight steps are 0.16 s, fewer than the ten a pushed vehicle needs for its flight, so the
    // trap is expected to be still on its way at each check.
    for (int step = 0; step < 8; ++step) {
        w.FixedStep();
        ASSERT_TRUE(trap->push) << "step " << step;
        // A second knock would start from wherever the trap had flown to, so a start that stays at
        // (3, 0) shows that the push was not restarted.
        EXPECT_EQ(trap->startPos, qb::Vec2(3, 0)) << "step " << step;
        EXPECT_EQ(Wallet::GetCoins() - coins, 1) << "step " << step;
    }
    EXPECT_FALSE(PlayerController::stopPlayer);
}
