#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"

using qb::test::Play;

namespace {

// Seconds after start of the first dump that shows the vehicle stopped by a crash; -1 when none does.
double CrashTime(const std::vector<nlohmann::json>& dumps) {
    for (size_t i = 0; i < dumps.size(); ++i)
        if (dumps[i]["stopPlayer"] == true && dumps[i]["pauseGame"] == false) return 5 + 0.5 * i;
    return -1;
}

// The simple player: a jump every 0.8 s, which clears the traps but not the traffic.
std::vector<std::string> Jumper() {
    std::vector<std::string> steps;
    for (int i = 0; i < 120; ++i)
        steps.push_back(R"({"do": "swipe", "dir": "right", "t": )" + std::to_string(5 + 0.8 * i) + "}");
    return steps;
}

}  // namespace

// Jumping clears the traps, so a jumper never crashes sooner than a player who does not steer, and on a road whose
// first hazard in the vehicle's lane is a trap it lasts longer (over a few seeds one is).
TEST(WorldRun, AnUnsteeredRunCrashesAndASimpleJumperLastsLonger) {
    int longer = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        const std::string run = "seed " + std::to_string(seed);
        auto idle = Play("idle", {}, 60, "--offline", {}, seed);
        double idleCrash = CrashTime(idle);
        ASSERT_GT(idleCrash, 5) << run << ": the unsteered run never crashed";
        const auto& crashed = idle[static_cast<size_t>((idleCrash - 5) / 0.5)];
        EXPECT_EQ(crashed["fullSpawning"], true) << run;
        EXPECT_EQ(crashed["staticSpeed"].get<double>(), 0) << run;
        EXPECT_GT(crashed["score"].get<int>(), 0) << run;

        double jumperCrash = CrashTime(Play("jumper", Jumper(), 90, "--offline", {}, seed));
        EXPECT_TRUE(jumperCrash < 0 || jumperCrash >= idleCrash) << run << ": " << idleCrash << " vs " << jumperCrash;
        longer += jumperCrash < 0 || jumperCrash > idleCrash;
    }
    EXPECT_GT(longer, 0);
}

TEST(WorldRun, TheSameSeedAndScriptGiveTheSameRun) {
    auto first = Play("a", Jumper(), 40);
    auto second = Play("b", Jumper(), 40);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
