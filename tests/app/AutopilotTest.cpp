// The autopilot as a player: on the shipped game it gets from the menu onto the road and drives well into the
// three-lane spawning without a crash, changing lane and jumping traps on the way.
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "app/AutoplaySession.h"
#include "core/PlayerController.h"
#include "ui/ScreenChanger.h"
#include "world/SpawnTraffic.h"

namespace {

// Seconds of driving after the three lanes open that a decent player gets through.
constexpr double kNormalSeconds = 60;

TEST(Autopilot, DrivesIntoTheThreeLanesAndOnWithoutACrash) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        qb::test::AutoplaySession session("drive-" + std::to_string(seed), {true, 0, 0, seed}, seed);
        ASSERT_TRUE(session.opened);
        session.Start();
        double normalFrom = -1;
        bool crashed = false;
        while (session.simulated < 300 && !crashed) {
            session.Frame();
            crashed = quobble::PlayerController::stopPlayer && quobble::ScreenChanger::instance &&
                      std::string(quobble::ScreenChanger::ActiveScreen()) == "game";
            const quobble::SpawnTraffic* spawner = quobble::SpawnTraffic::spawnTraffic;
            if (normalFrom < 0 && spawner && spawner->secondsPlayed > spawner->twoLaneLimit)
                normalFrom = session.simulated;
            if (normalFrom >= 0 && session.simulated - normalFrom > kNormalSeconds) break;
        }
        EXPECT_FALSE(crashed) << "after " << session.simulated << " s";
        EXPECT_GE(normalFrom, 0);
        EXPECT_EQ(session.pilot.tally().runs, 0);
        EXPECT_GT(session.pilot.tally().laneChanges, 0);
        EXPECT_GT(session.pilot.tally().jumps, 0);
    }
}

// The demo mode on a fresh install, as the binary runs it: the pilot gives the name panel a name, pages through the
// tutorial, takes the first daily gift and is on the road within the minute.
TEST(Autopilot, TheDemoModeTakesAFreshInstallThroughTheNameAndTheTutorialOntoTheRoad) {
    qb::test::Session s;
    s.name = "autoplay-fresh";
    s.script = {R"({"t": 60, "do": "dump"})"};
    s.seconds = 60.5;
    s.seed = 2;
    s.options = "--offline --autoplay";
    s.returning = false;
    const qb::test::Outcome run = qb::test::RunGame(s);
    ASSERT_EQ(run.status, 0);
    ASSERT_FALSE(run.dumps.empty());
    EXPECT_EQ(run.dumps.back()["scene"], "Quobble");
    EXPECT_TRUE(run.dumps.back()["openPanels"].empty()) << run.dumps.back()["openPanels"];
    EXPECT_GT(run.dumps.back()["highscore"].get<int>(), 0) << "never scored on the road";
    EXPECT_EQ(qb::test::CountLines(run.log, "Player Username was set: Autopilot"), 1);
}

}  // namespace
