#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"

using qb::test::CountLines;
using qb::test::DumpsEvery;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;

namespace {

// The shipped record's continueChance is 1: the unsteered run's first crash always opens the offer.
constexpr double kPlay = 1;
constexpr double kStep = 0.25;

Session Unsteered(const std::string& name, double seconds, std::vector<std::string> steps = {},
                  const std::string& options = "") {
    Session s{name, {R"({"t": 1, "do": "click", "target": "Play"})"}, seconds, 1, options, {}};
    s.script.insert(s.script.end(), steps.begin(), steps.end());
    for (auto& d : DumpsEvery(kPlay + kStep, seconds, kStep))
        s.script.push_back(d);
    return s;
}

const nlohmann::json& At(const Outcome& run, double t) {
    return run.dumps.at(static_cast<size_t>((t - kPlay) / kStep + 0.5) - 1);
}

// The time of the first dump that shows the continue offer open.
double OfferTime(const Outcome& run) {
    for (size_t i = 0; i < run.dumps.size(); ++i)
        if (run.dumps[i]["openPanels"] == nlohmann::json::array({"Continue Panel"})) return kPlay + kStep * (i + 1);
    ADD_FAILURE() << "the unsteered run never offered a continue";
    return 0;
}

std::string ClickContinueAt(double t) {
    return qb::test::Step(t, R"("do": "click", "target": "Continue")");
}

// The run and the time its offer opened, found once for all the tests below.
double Offer() {
    static const double at = OfferTime(RunGame(Unsteered("find-offer", 30)));
    return at;
}

}  // namespace

TEST(ContinueFlow, AVideoReloadsTheSceneAndTheRunGoesOnWithItsScore) {
    const double offer = Offer();
    const Outcome run = RunGame(Unsteered("video", offer + 60, {ClickContinueAt(offer + 1)}));
    ASSERT_EQ(run.status, 0);
    const auto& before = At(run, offer + 0.75);
    ASSERT_EQ(before["stopPlayer"], true);
    ASSERT_EQ(before["openPanels"], nlohmann::json::array({"Continue Panel"}));
    const int score = before["score"];
    // The local network's video plays 3 s; then the scene reloads and the run resumes straight away.
    const auto& resumed = At(run, offer + 8);
    EXPECT_EQ(resumed["screen"], "game");
    EXPECT_EQ(resumed["stopPlayer"], false);
    EXPECT_EQ(resumed["firstDeath"], false);
    EXPECT_GE(resumed["score"].get<int>(), score);
    // The best score is never below the score, the one the reload kept included.
    for (size_t i = 0; i < run.dumps.size(); ++i)
        EXPECT_GE(run.dumps[i]["highscore"].get<int>(), run.dumps[i]["score"].get<int>()) << "dump " << i;
    EXPECT_GT(resumed["staticSpeed"].get<double>(), 0) << "the resumed run drives on";
    // The next death ends the run, once, and leaves the next run free to continue again.
    const auto& last = run.dumps.back();
    EXPECT_EQ(last["screen"], "end");
    EXPECT_EQ(last["firstDeath"], true);
    EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
    EXPECT_EQ(CountLines(run.log, "Screen transition: ToEnd"), 1);
}

TEST(ContinueFlow, TheOfferCountsDownAndEndsTheRunOnce) {
    const double offer = Offer();
    const Outcome run = RunGame(Unsteered("countdown", offer + 20));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(At(run, offer + 1)["screen"], "game");
    EXPECT_EQ(At(run, offer + 9.5)["screen"], "game");  // still showing "1"
    EXPECT_EQ(At(run, offer + 11)["screen"], "end");
    EXPECT_EQ(run.dumps.back()["screen"], "end");
    EXPECT_EQ(CountLines(run.log, "Screen transition: ToEnd"), 1);
}

TEST(ContinueFlow, ASkippedVideoPaysNothingAndTheOfferStays) {
    const double offer = Offer();
    const Outcome run = RunGame(Unsteered("skip", offer + 20, {ClickContinueAt(offer + 1)}, "--ads skip"));
    ASSERT_EQ(run.status, 0);
    const int score = At(run, offer + 0.75)["score"];
    const auto& after = run.dumps.back();
    EXPECT_EQ(after["openPanels"], nlohmann::json::array({"Continue Panel"}));
    EXPECT_EQ(after["screen"], "game");
    EXPECT_EQ(after["firstDeath"], true);
    EXPECT_EQ(after["continueGame"], false);
    EXPECT_EQ(after["stopPlayer"], true);
    EXPECT_EQ(after["score"], score);
    // Neither a reload into a continued run nor an end.
    EXPECT_EQ(CountLines(run.log, "Screen transition: ToMenu"), 0);
    EXPECT_EQ(CountLines(run.log, "Screen transition: ToEnd"), 0);
}
