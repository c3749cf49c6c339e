#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"

using qb::test::Play;

namespace {

const nlohmann::json& At(const std::vector<nlohmann::json>& dumps, double t) {
    return dumps.at(static_cast<size_t>((t - 5) / 0.5));
}

// The unsteered run with seed 1 crashes at about 11.5 s (the continue offer opens: the record's continueChance is 1).
constexpr double kCrash = 11.5;

}  // namespace

TEST(ContinueFlow, AVideoReloadsTheSceneAndTheRunGoesOnWithItsScore) {
    auto dumps = Play("video", {R"({"t": 13, "do": "click", "target": "Continue"})"}, 80, "");
    ASSERT_GE(dumps.size(), 150u);
    const auto& offer = At(dumps, 12.5);
    ASSERT_EQ(offer["stopPlayer"], true);
    ASSERT_EQ(offer["openPanels"], nlohmann::json::array({"Continue Panel"}));
    int score = offer["score"];
    // The local network's video plays 3 s; then the scene reloads and the run resumes straight away.
    const auto& resumed = At(dumps, 19);
    EXPECT_EQ(resumed["screen"], "game");
    EXPECT_EQ(resumed["stopPlayer"], false);
    EXPECT_EQ(resumed["firstDeath"], false);
    EXPECT_GE(resumed["score"].get<int>(), score);
    EXPECT_GT(resumed["staticSpeed"].get<double>(), 9);
    // The next death ends the run, and leaves the next run free to continue again.
    const auto& last = dumps.back();
    EXPECT_EQ(last["screen"], "end");
    EXPECT_EQ(last["firstDeath"], true);
    EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
}

TEST(ContinueFlow, TheOfferCountsDownAndEndsTheRunOnce) {
    auto dumps = Play("countdown", {}, 30, "");
    ASSERT_GE(dumps.size(), 50u);
    EXPECT_EQ(At(dumps, kCrash + 1)["screen"], "game");
    EXPECT_EQ(At(dumps, kCrash + 9)["screen"], "game");  // still showing "1"
    EXPECT_EQ(At(dumps, kCrash + 12)["screen"], "end");
    EXPECT_EQ(dumps.back()["screen"], "end");
}

TEST(ContinueFlow, ASkippedVideoPaysNothingAndTheOfferStays) {
    auto dumps = Play("skip", {R"({"t": 13, "do": "click", "target": "Continue"})"}, 30, "--ads skip");
    ASSERT_FALSE(dumps.empty());
    const auto& after = dumps.back();
    EXPECT_EQ(after["firstDeath"], true);
    EXPECT_EQ(after["stopPlayer"], true);
    EXPECT_EQ(after["screen"], "game");
}
