#include <gtest/gtest.h>

#include <set>

#include "GameScene.h"
#include "core/Pause.h"
#include "scene/SceneObject.h"
#include "ui/ScreenChanger.h"
#include "world/Line.h"
#include "world/SpawnTraffic.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;
using quobble::test::WorldFixtures;

constexpr int kLimit = 15;

struct Placed {
    std::set<int> vehicleLanes, trapLanes, pickupLanes;
    int vehicles = 0;
    bool boostPickup = false;
};

Placed Census(const SpawnTraffic& s) {
    Placed p;
    for (int lane = 0; lane < static_cast<int>(s.roadObjects.size()); ++lane) {
        const RoadObjects& r = s.roadObjects[lane];
        for (auto* o : r.vehicles)
            if (o->ActiveInHierarchy()) p.vehicleLanes.insert(lane), ++p.vehicles;
        for (auto* o : r.traps)
            if (o->ActiveInHierarchy()) p.trapLanes.insert(lane);
        for (size_t i = 0; i < r.pickups.size(); ++i)
            if (r.pickups[i]->ActiveInHierarchy()) {
                p.pickupLanes.insert(lane);
                if (i == 0) p.boostPickup = true;
            }
    }
    return p;
}

void SwitchAllOff(SpawnTraffic& s) {
    for (auto& r : s.roadObjects)
        for (auto* set : {&r.vehicles, &r.traps, &r.pickups})
            for (auto* o : *set)
                o->SetActive(false);
}

int Waves() {
    return GameScene::LogCount("Spawning Traffic: True") + GameScene::LogCount("Spawning Traffic: False");
}

// A scene whose start-up wave has run to its end, with everything it placed switched off again.
struct Spawner {
    explicit Spawner(std::uint64_t seed) : world(WorldFixtures(seed)) {
        world.AddRoots(quobble::test::RoadWithSpawner(kLimit));
        world.Run(1.0);
        spawner = SpawnTraffic::spawnTraffic;
    }
    GameScene world;
    SpawnTraffic* spawner = nullptr;
};

}  // namespace

TEST(SpawnTraffic, SceneStartSendsOneVehicleIntoEachOuterLaneAndNothingElse) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        Spawner s(seed);
        ASSERT_NE(s.spawner, nullptr);
        Placed p = Census(*s.spawner);
        EXPECT_EQ(p.vehicleLanes, (std::set<int>{0, 2})) << "seed " << seed;
        EXPECT_EQ(p.vehicles, 2) << "seed " << seed;
        EXPECT_TRUE(p.trapLanes.empty()) << "seed " << seed;
        EXPECT_TRUE(p.pickupLanes.empty()) << "seed " << seed;
        EXPECT_EQ(GameScene::LogCount("Spawning Traffic: False"), 1);
        EXPECT_EQ(GameScene::LogCount("Preparing to spawn"), 1);
        EXPECT_FALSE(SpawnTraffic::spawnTrap);
        EXPECT_FALSE(SpawnTraffic::fullSpawning);
    }
}

TEST(SpawnTraffic, PoolsHoldOneInstanceOfEveryTemplatePerLaneSwitchedOff) {
    Spawner s(1);
    ASSERT_EQ(s.spawner->roadObjects.size(), 3u);
    for (int lane = 0; lane < 3; ++lane) {
        const RoadObjects& r = s.spawner->roadObjects[lane];
        EXPECT_EQ(r.roadlane, s.world.Find("Road/Road Lane " + std::to_string(lane)));
        ASSERT_EQ(r.vehicles.size(), 2u);
        ASSERT_EQ(r.traps.size(), 1u);
        ASSERT_EQ(r.pickups.size(), 2u);
        EXPECT_EQ(r.vehicles[0]->name, "Car");
        EXPECT_EQ(r.pickups[0]->name, "Boost");
        EXPECT_EQ(r.pickups[1]->name, "Coin");
        EXPECT_EQ(r.vehicles[1]->parent(), r.roadlane);
        EXPECT_FALSE(r.traps[0]->activeSelf());
    }
}

// A real wave: easy mode places exactly one vehicle and keeps to its two lanes; normal mode fills two lanes. A trap
// only ever goes to the first lane left in the list, here with a vehicle already standing in lane 1 so that a wave
// can leave more than one lane in the list. While boosting no boost pickup comes.
TEST(SpawnTraffic, RealWavesFollowTheirModeAndPutTheTrapInTheFirstLaneLeft) {
    struct Case {
        const char* name;
        bool normal;
        bool boosting;
        bool laneOneBlocked;
    };
    const Case cases[] = {
        {"easy", false, false, false},
        {"easy while boosting", false, true, false},
        {"normal", true, false, false},
        {"normal with lane 1 blocked", true, false, true},
    };
    for (const Case& c : cases) {
        int traps = 0, coins = 0, boosts = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Spawner s(seed);
            SwitchAllOff(*s.spawner);
            SpawnTraffic::fullSpawning = true;
            PlayerController::boost = c.boosting;
            s.spawner->secondsPlayed = c.normal ? kLimit + 1 : kLimit - 5;
            qb::SceneObject* blocker = s.spawner->roadObjects[1].vehicles[1];
            if (c.laneOneBlocked) blocker->SetActive(true);
            qb::Log::Clear();
            s.spawner->object()->StartRoutine(SpawnTraffic::Spawn(true));
            s.world.Run(1.5);

            Placed p = Census(*s.spawner);
            if (c.laneOneBlocked) p.vehicleLanes.erase(1), --p.vehicles;
            std::string where = std::string(c.name) + ", seed " + std::to_string(seed);
            EXPECT_EQ(GameScene::LogCount(c.normal ? "Normal mode, spawn in all three lanes"
                                                   : "Easy mode, spawn only in two lanes"),
                      1)
                << where;
            if (!c.normal) {
                EXPECT_EQ(p.vehicles, 1) << where;
                std::set<int> used = p.vehicleLanes;
                used.insert(p.trapLanes.begin(), p.trapLanes.end());
                used.insert(p.pickupLanes.begin(), p.pickupLanes.end());
                EXPECT_LE(used.size(), 2u) << where;
            } else if (!c.laneOneBlocked) {
                EXPECT_EQ(p.vehicles, 2) << where;
            }
            EXPECT_LE(p.trapLanes.size(), 1u) << where;
            for (int lane : p.trapLanes)
                EXPECT_FALSE(p.vehicleLanes.count(lane)) << where;
            if (c.normal) {
                // The list starts as 0, 1, 2 and loses the lanes that got a vehicle.
                int firstLeft = 0;
                while (p.vehicleLanes.count(firstLeft))
                    ++firstLeft;
                for (int lane : p.trapLanes)
                    EXPECT_EQ(lane, firstLeft) << where;
                if (c.laneOneBlocked && firstLeft == 1) {
                    EXPECT_TRUE(p.trapLanes.empty()) << where;
                }
            }
            EXPECT_EQ(SpawnTraffic::spawnTrap || p.trapLanes.empty(), true) << where;
            traps += !p.trapLanes.empty();
            coins += !p.pickupLanes.empty() && !p.boostPickup;
            boosts += p.boostPickup;
            if (c.boosting) {
                EXPECT_FALSE(p.boostPickup) << where;
            }
        }
        EXPECT_GT(traps, 0) << c.name;
        EXPECT_GT(coins, 0) << c.name;
        if (!c.boosting) {
            EXPECT_GT(boosts, 0) << c.name;
        }
    }
}

// What each pass reported by a vehicle at the end of its track does to the waves and the run speed.
TEST(SpawnTraffic, PassesStartWavesAndSpeedUpOnlyRealWaves) {
    struct Case {
        const char* name;
        bool full;
        bool normal;
        bool switched;
        bool trap;
        int passes;
        int waves;
        int speedUps;
        int passedAfter;
        bool switchedAfter;
    };
    const Case cases[] = {
        {"menu, one pass", false, false, false, false, 1, 0, 0, 1, false},
        {"menu, two passes", false, false, false, false, 2, 1, 0, 0, false},
        {"menu, four passes", false, true, false, false, 4, 2, 0, 0, false},
        {"normal, two passes", true, true, true, false, 2, 1, 1, 0, true},
        {"normal, three passes", true, true, true, false, 3, 1, 1, 1, true},
        {"normal, four passes", true, true, true, false, 4, 2, 2, 0, true},
        {"switch to normal, one pass", true, true, false, false, 1, 1, 1, 0, true},
        {"switch to normal, three passes", true, true, false, false, 3, 2, 2, 0, true},
        {"easy after a trap wave, one pass", true, false, false, true, 1, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        Spawner s(3);
        SpawnTraffic::fullSpawning = c.full;
        s.spawner->secondsPlayed = c.normal ? kLimit + 1 : 0;
        s.spawner->switchedLanes = c.switched;
        SpawnTraffic::spawnTrap = c.trap;
        PlayerController::staticSpeed = 10;
        int before = Waves();
        for (int i = 0; i < c.passes; ++i)
            SpawnTraffic::Passed();
        EXPECT_EQ(Waves() - before, c.waves) << c.name;
        EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10 + 0.05f * c.speedUps) << c.name;
        EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, 0.05f * c.speedUps) << c.name;
        EXPECT_EQ(SpawnTraffic::passed, c.passedAfter) << c.name;
        EXPECT_EQ(s.spawner->switchedLanes, c.switchedAfter) << c.name;
        EXPECT_EQ(GameScene::LogCount("Car passed traffic"), c.passes) << c.name;
    }
}

// During the opening seconds a real wave leaves the lane the vehicle drives in clear (no vehicle, trap or pickup),
// whichever lane that is; once they are over, waves use that lane again.
TEST(SpawnTraffic, TheOpeningLeavesTheVehiclesLaneClear) {
    constexpr int kOpening = 8;
    for (int lane : {0, 1, 2}) {
        bool usedLater = false;
        for (std::uint64_t seed = 1; seed <= 12; ++seed)
            for (int played : {0, kOpening - 1, kOpening}) {
                Spawner s(seed);
                s.spawner->openingSeconds = kOpening;
                SwitchAllOff(*s.spawner);
                SpawnTraffic::fullSpawning = true;
                PlayerController::roadLane = lane;
                s.spawner->secondsPlayed = played;
                s.spawner->object()->StartRoutine(SpawnTraffic::Spawn(true));
                s.world.Run(1.5);
                const Placed p = Census(*s.spawner);
                const bool used = p.vehicleLanes.count(lane) || p.trapLanes.count(lane) || p.pickupLanes.count(lane);
                if (played < kOpening)
                    EXPECT_FALSE(used) << "lane " << lane << ", seed " << seed << ", " << played << " s played";
                else
                    usedLater = usedLater || used;
                EXPECT_EQ(p.vehicles, 1) << "lane " << lane << ", seed " << seed;
            }
        EXPECT_TRUE(usedLater) << "lane " << lane;
    }
}

// Each real wave speeds the run up until the run speed without a boost (the vehicle's own plus the speed-ups so
// far) reaches the designers' top speed; the last step is cut to it, and a vehicle already at or past it gets none.
TEST(SpawnTraffic, SpeedUpsStopAtTheTopSpeed) {
    struct Case {
        const char* what;
        float top;
        float vehicle;
        float boosting;  // added to the run speed by a boost under way
        int waves;
        float increase;  // the speed-ups in the end
    };
    const Case cases[] = {
        {"no top speed", 0, 4, 0, 30, 1.5f},
        {"below the top", 6, 4, 0, 10, 0.5f},
        {"the last step cut to the top", 4.93f, 4, 0, 30, 0.93f},
        {"a boost does not count", 5, 4, 20, 30, 1},
        {"a vehicle past the top", 5, 5.5f, 0, 10, 0},
    };
    for (const Case& c : cases) {
        Spawner s(3);
        s.spawner->topSpeed = c.top;
        s.spawner->secondsPlayed = kLimit + 1;
        s.spawner->switchedLanes = true;
        SpawnTraffic::fullSpawning = true;
        PlayerController vehicle;
        vehicle.speed = c.vehicle;
        PlayerController::playerController = &vehicle;
        PlayerController::staticSpeed = c.vehicle + c.boosting;
        for (int i = 0; i < 2 * c.waves; ++i)
            SpawnTraffic::Passed();
        EXPECT_NEAR(SpawnTraffic::increaseSpeed, c.increase, 1e-4) << c.what;
        EXPECT_NEAR(PlayerController::staticSpeed, c.vehicle + c.boosting + c.increase, 1e-4) << c.what;
        PlayerController::playerController = nullptr;
    }
}

TEST(SpawnTraffic, TwoPassesWithTheGameScreenShowingTurnFullSpawningOn) {
    Spawner s(2);
    qb::SceneObject* game = s.world.scene().AddRoot(std::make_unique<qb::SceneObject>("Game"));
    ScreenChanger screens;
    screens.game = game;
    ScreenChanger::instance = &screens;
    SpawnTraffic::Passed();
    EXPECT_FALSE(SpawnTraffic::fullSpawning);
    SpawnTraffic::Passed();
    EXPECT_TRUE(SpawnTraffic::fullSpawning);
    EXPECT_EQ(GameScene::LogCount("Spawning Traffic: True"), 1);
    EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, 0.05f);
    ScreenChanger::instance = nullptr;
}

// In easy mode a single pass after a wave without a trap waits two real seconds for the wave, and only if a pass is
// still counted then.
TEST(SpawnTraffic, EasyModeWaitsTwoRealSecondsAfterOnePass) {
    Spawner s(4);
    SpawnTraffic::fullSpawning = true;
    SpawnTraffic::spawnTrap = false;
    qb::Time::timeScale = 0.5f;  // real seconds, not game seconds, count
    int before = Waves();
    SpawnTraffic::Passed();
    s.world.Run(1.9);
    EXPECT_EQ(Waves(), before);
    s.world.Run(0.2);
    EXPECT_EQ(Waves(), before + 1);
    EXPECT_EQ(SpawnTraffic::passed, 0);
    EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, 0.05f);
}

// The wait counts real time, so it may run out while the vehicle is stopped; the wave and its speed-up then wait
// until the vehicle drives again: at once after a pause, never after a crash.
TEST(SpawnTraffic, TheTwoSecondWaitHoldsItsWaveWhileTheVehicleIsStopped) {
    struct Case {
        const char* what;
        bool drivesAgain;
        int waves;
        float speed;
    };
    const Case cases[] = {{"paused, then resumed", true, 1, 10.05f}, {"crashed", false, 0, 0}};
    for (const Case& c : cases) {
        Spawner s(4);
        SpawnTraffic::fullSpawning = true;
        SpawnTraffic::spawnTrap = false;
        int before = Waves();
        SpawnTraffic::Passed();
        PlayerController::staticSpeed = 0;
        PlayerController::stopPlayer = true;
        s.world.Run(3);
        EXPECT_EQ(Waves(), before) << c.what;
        EXPECT_EQ(PlayerController::staticSpeed, 0) << c.what;
        if (c.drivesAgain) {
            PlayerController::staticSpeed = 10;
            PlayerController::stopPlayer = false;
        }
        s.world.Run(3);
        EXPECT_EQ(Waves(), before + c.waves) << c.what;
        EXPECT_FLOAT_EQ(PlayerController::staticSpeed, c.speed) << c.what;
        EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, c.waves * 0.05f) << c.what;
    }
}

// A pass while the vehicle is stopped is not counted: it stops every spawner routine (the pending two-second wait
// too) and sends the spawner back to easy mode.
TEST(SpawnTraffic, PassesOfAStoppedRunStopTheRoutinesAndResetTheSecondsPlayed) {
    Spawner s(5);
    SpawnTraffic::fullSpawning = true;
    SpawnTraffic::spawnTrap = false;
    SpawnTraffic::Passed();  // waits two seconds for the next wave
    s.spawner->secondsPlayed = 9;
    s.spawner->switchedLanes = true;
    PlayerController::stopPlayer = true;
    int before = Waves();
    SpawnTraffic::Passed();
    EXPECT_EQ(s.spawner->secondsPlayed, 0);
    EXPECT_EQ(SpawnTraffic::passed, 1);
    EXPECT_EQ(s.world.scene().routineCount(), 0);
    s.world.Run(3);
    EXPECT_EQ(Waves(), before);
    EXPECT_FLOAT_EQ(SpawnTraffic::increaseSpeed, 0);
    EXPECT_TRUE(s.spawner->switchedLanes);
}

TEST(SpawnTraffic, CountsSecondsOnlyWhileFullySpawning) {
    Spawner s(6);
    s.world.Run(3);
    EXPECT_EQ(s.spawner->secondsPlayed, 0);
    SpawnTraffic::fullSpawning = true;
    s.world.Run(3);
    EXPECT_EQ(s.spawner->secondsPlayed, 3);
}

// Empty template folders and full pools end without a search: nothing is placed and the wave finishes.
TEST(SpawnTraffic, EmptyTemplateSetsAndFullPoolsPlaceNothing) {
    auto empty = std::filesystem::temp_directory_path() / "quobble-world-empty";
    std::filesystem::create_directories(empty);
    {
        GameScene world({empty, 1, std::nullopt});
        world.AddRoots(quobble::test::RoadWithSpawner());
        world.Run(1);
        SpawnTraffic* s = SpawnTraffic::spawnTraffic;
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->roadObjects[0].vehicles.empty());
        SpawnTraffic::fullSpawning = true;
        s->object()->StartRoutine(SpawnTraffic::Spawn(true));
        world.Run(1.5);
        EXPECT_EQ(world.scene().routineCount(), 0);
    }
    Spawner s(7);
    for (auto* o : s.spawner->roadObjects[1].vehicles)
        o->SetActive(true);
    s.spawner->SpawnObject(s.spawner->roadObjects[1].vehicles);
    s.spawner->SpawnObject({});
    for (auto* o : s.spawner->roadObjects[1].vehicles)
        EXPECT_TRUE(o->activeSelf());
}

// In normal mode a wave needs two passes; one that placed a single vehicle (its other lane taken) got only one, and
// a wave whose lanes were all taken placed nothing: either way the road used to stay empty for good.
TEST(SpawnTraffic, AnEmptiedRoadGetsItsNextWave) {
    {
        Spawner s(3);
        s.spawner->secondsPlayed = kLimit + 1;
        s.spawner->switchedLanes = true;
        SpawnTraffic::fullSpawning = true;
        s.spawner->object()->StopAllRoutines();
        for (const auto& lane : s.spawner->roadObjects)
            for (auto* o : lane.vehicles)
                o->SetActive(false);
        SpawnTraffic::passed = 0;
        qb::Log::Clear();
        SpawnTraffic::Passed();
        EXPECT_EQ(SpawnTraffic::passed, 0);
        s.world.Run(1);
        EXPECT_EQ(GameScene::LogCount("Normal mode, spawn in all three lanes"), 1);
        EXPECT_GT(Census(*s.spawner).vehicles, 0);
    }
    {
        Spawner s(4);
        PlayerController::staticSpeed = 10;
        SpawnTraffic::fullSpawning = true;
        s.spawner->object()->StopAllRoutines();
        for (const auto& lane : s.spawner->roadObjects) {
            for (auto* o : lane.vehicles)
                o->SetActive(false);
            lane.traps.front()->SetActive(true);
        }
        s.spawner->object()->StartRoutine(SpawnTraffic::Spawn(true));
        s.world.Run(0.9);
        EXPECT_EQ(Census(*s.spawner).vehicles, 0);
        // The traps run out of road; a moment later the next wave finds a lane.
        s.world.Run(4);
        EXPECT_GT(Census(*s.spawner).vehicles, 0);
    }
    {
        // The menu's traffic: its next wave comes, without a speed-up.
        Spawner s(5);
        PlayerController::staticSpeed = 10;
        SpawnTraffic::fullSpawning = false;
        s.spawner->object()->StopAllRoutines();
        SwitchAllOff(*s.spawner);
        SpawnTraffic::passed = 1;
        qb::Log::Clear();
        SpawnTraffic::Passed();
        s.world.Run(1);
        EXPECT_EQ(GameScene::LogCount("Spawning Traffic: False"), 1);
        EXPECT_GT(Census(*s.spawner).vehicles, 0);
        EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10);
    }
}
