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

// A video that pays nothing gives the offer back: a notice says so, the countdown goes on from where the tap stopped
// it, and the run ends when it runs out (or continues for another, watched video).
TEST(ContinueFlow, AVideoThatDoesNotPayShowsTheNoticeAndTheCountdownGoesOn) {
    struct Case {
        const char* ads;
        const char* notice;
    };
    const Case cases[] = {
        {"--ads skip", "Notice: The video was closed before its end: no reward this time."},
        {"--ads nofill", "Notice: No video available right now. Please try again later."},
    };
    const double offer = Offer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        const Outcome run = RunGame(Unsteered("no-pay", offer + 20, {ClickContinueAt(offer + 1)}, c.ads));
        ASSERT_EQ(run.status, 0);
        const int score = At(run, offer + 0.75)["score"];
        EXPECT_EQ(CountLines(run.log, c.notice), 1);
        // Tapped at 9 left; with the seconds the video took the offer is still there 8 s after the tap.
        const auto& still = At(run, offer + 8);
        EXPECT_EQ(still["openPanels"], nlohmann::json::array({"Continue Panel"}));
        EXPECT_EQ(still["screen"], "game");
        const auto& after = run.dumps.back();
        EXPECT_EQ(after["screen"], "end");
        EXPECT_EQ(after["firstDeath"], true);
        EXPECT_EQ(after["continueGame"], false);
        EXPECT_EQ(after["score"], score);
        EXPECT_EQ(CountLines(run.log, "Screen transition: ToMenu"), 0);
        EXPECT_EQ(CountLines(run.log, "Screen transition: ToEnd"), 1);
    }
}

// A continued run is one run: the end screen counts the coins picked up before the crash as well (the seed's run
// takes two before its first crash).
TEST(ContinueFlow, AContinuedRunCountsTheCoinsFromBeforeTheCrash) {
    Session find = Unsteered("coins-find", 30);
    find.seed = 18;
    const Outcome first = RunGame(find);
    double offer = 0;
    int before = 0;
    for (size_t i = 0; i < first.dumps.size() && offer == 0; ++i)
        if (first.dumps[i]["openPanels"] == nlohmann::json::array({"Continue Panel"})) {
            offer = kPlay + kStep * (i + 1);
            before = first.dumps[i]["coins"];
        }
    ASSERT_GT(offer, 0);
    ASSERT_GT(before, 0) << "the seed's run no longer picks up a coin before its crash";

    Session s = Unsteered("coins", offer + 60, {ClickContinueAt(offer + 1)});
    s.seed = 18;
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(At(run, offer + 8)["firstDeath"], false) << "continued";
    const auto& last = run.dumps.back();
    ASSERT_EQ(last["screen"], "end");
    EXPECT_EQ(last["startCoins"], 0) << "counted from the run's start";
    EXPECT_GE(last["coins"].get<int>(), before) << "the end screen shows coins - startCoins";
}

// The offer is on top: the back key does not pause beneath it, the countdown runs on, and the end screen comes
// without a pause and with the run's music.
TEST(ContinueFlow, TheBackKeyOverTheOfferLeavesItCountingDown) {
    const double offer = Offer();
    const Outcome run = RunGame(Unsteered("pause", offer + 14, {qb::test::Step(offer + 0.5, R"("do": "back")")}));
    ASSERT_EQ(run.status, 0);
    const auto& over = At(run, offer + 1.5);
    EXPECT_EQ(over["pauseGame"], false);
    EXPECT_EQ(over["openPanels"], nlohmann::json::array({"Continue Panel"}));
    EXPECT_NE(over["audio"]["music"]["clip"], "Audio/PauseMusic.wav");
    EXPECT_EQ(CountLines(run.log, "Pause Game(Android)."), 0);
    const auto& last = run.dumps.back();
    EXPECT_EQ(last["screen"], "end");
    EXPECT_EQ(last["pauseGame"], false);
    const std::string clip = last["audio"]["music"]["clip"];
    EXPECT_EQ(clip.rfind("Audio/GameMusic", 0), 0u) << clip;
    EXPECT_EQ(last["audio"]["music"]["playing"], true);
}
