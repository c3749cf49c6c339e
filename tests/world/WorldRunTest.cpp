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

TEST(WorldRun, AnUnsteeredRunCrashesAndASimpleJumperLastsLonger) {
    auto idle = Play("idle", {}, 60);
    double idleCrash = CrashTime(idle);
    ASSERT_GT(idleCrash, 5) << "the unsteered run never crashed";
    const auto& crashed = idle[static_cast<size_t>((idleCrash - 5) / 0.5)];
    EXPECT_EQ(crashed["fullSpawning"], true);
    EXPECT_EQ(crashed["staticSpeed"].get<double>(), 0);
    EXPECT_GT(crashed["score"].get<int>(), 0);

    double jumperCrash = CrashTime(Play("jumper", Jumper(), 90));
    EXPECT_TRUE(jumperCrash < 0 || jumperCrash > idleCrash) << idleCrash << " vs " << jumperCrash;
}

TEST(WorldRun, TheSameSeedAndScriptGiveTheSameRun) {
    auto first = Play("a", Jumper(), 40);
    auto second = Play("b", Jumper(), 40);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
