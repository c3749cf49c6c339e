#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "storage/Store.h"

using qb::test::CountLines;
using qb::test::DumpsEvery;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::Session;
using qb::test::Step;

namespace {

namespace fs = std::filesystem;

constexpr double kFrom = 5;
constexpr double kStep = 0.25;
constexpr int kCoinsToGetBonus = 5;

// The shipped game with the designers' bonus switched to "always, from 5 coins", so the run below is offered it
// whatever the draw: the shipped content linked in, the record copied with that change.
struct TempFolder {
    fs::path path;
    ~TempFolder() { fs::remove_all(path); }
};
fs::path BonusResources() {
    static const TempFolder dir{qb::test::ResourcesWithRecord(
        fs::temp_directory_path() / ("quobble-bonus-resources-" + std::to_string(getpid())), [](nlohmann::json& r) {
            r["bonus"]["bonusChance"] = 1;
            r["bonus"]["coinsToGetBonus"] = kCoinsToGetBonus;
        })};
    return dir.path;
}

// Play, then lane changes that pick up six coins before the vehicle crashes; the continue offer then runs out.
// (Found for this seed and the shipped road: the spawner's content changes it.)
std::vector<std::string> SteeredRun() {
    std::vector<std::string> s = {Step(4, R"("do": "click", "target": "Play")")};
    for (auto [t, dir] : std::vector<std::pair<double, const char*>>{
             {6, "up"}, {6.5, "down"}, {7.5, "down"}, {11.5, "up"}, {12.5, "up"}, {18, "down"}, {27.5, "up"}})
        s.push_back(Step(t, std::string(R"("do": "swipe", "dir": ")") + dir + "\""));
    return s;
}

Session Steered(const std::string& name, double seconds, const std::vector<std::string>& steps,
                const std::string& options) {
    Session s{name, SteeredRun(), seconds, 1, options, {}, BonusResources()};
    s.script.insert(s.script.end(), steps.begin(), steps.end());
    for (auto& d : DumpsEvery(kFrom, seconds, kStep))
        s.script.push_back(d);
    return s;
}

double TimeOf(size_t dump) {
    return kFrom + kStep * static_cast<double>(dump);
}
const nlohmann::json& At(const Outcome& run, double t) {
    return run.dumps.at(static_cast<size_t>((t - kFrom) / kStep + 0.5));
}
bool Offered(const nlohmann::json& dump) {
    return dump["openPanels"] == nlohmann::json::array({"Bonus Panel"});
}

// When the end screen of the steered run opened the offer, and the state then.
struct Offer {
    double at = 0;
    nlohmann::json state;
};
const Offer& FindOffer() {
    static const Offer offer = [] {
        const Outcome run = RunGame(Steered("bonus-find", 70, {}, ""));
        EXPECT_EQ(run.status, 0);
        for (size_t i = 0; i < run.dumps.size(); ++i)
            if (Offered(run.dumps[i])) return Offer{TimeOf(i), run.dumps[i]};
        ADD_FAILURE() << "the steered run never reached the bonus offer";
        return Offer{};
    }();
    return offer;
}

// Every key the store file holds once the game has quit.
nlohmann::json StoreAfter(const fs::path& data) {
    qb::Store::Open(data);
    nlohmann::json keys = qb::Store::Dump();
    qb::Store::Close();
    qb::Store::OpenInMemory();
    return keys;
}

std::string Tap(double t, const std::string& target) {
    return Step(t, R"("do": "click", "target": ")" + target + "\"");
}
// A tap on the advert's own close control, for a network that shows one.
std::string CloseAd(double t) {
    return Step(t, R"("do": "click", "target": "CloseAd", "optional": true)");
}

// The whole game: a run that picks up coins and crashes, its end screen offering the bonus, the video watched, the
// dead menu; the run's score, best and coins on the screen, and in the store after the game has quit.
TEST(EndRun, AWatchedBonusVideoDoublesTheRunsCoinsAndTheStoreKeepsThem) {
    const Offer& offer = FindOffer();
    ASSERT_GT(offer.at, 0);
    const int earned = offer.state["coins"];
    const int score = offer.state["score"];
    ASSERT_GE(earned, kCoinsToGetBonus) << "the steering no longer picks up enough coins";
    EXPECT_EQ(offer.state["screen"], "end");
    EXPECT_EQ(offer.state["highscore"], score);

    const fs::path data = fs::temp_directory_path() / ("quobble-bonus-data-" + std::to_string(getpid()));
    fs::remove_all(data);
    Session s = Steered("bonus-video", offer.at + 9,
                        {Tap(offer.at + 1, "CollectBonus"), CloseAd(offer.at + 4.5), CloseAd(offer.at + 5)}, "");
    s.dataDir = data;
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(Offered(At(run, offer.at + 0.75)));
    EXPECT_EQ(At(run, offer.at + 0.75)["coins"], earned) << "nothing paid before the video";
    const auto& last = run.dumps.back();
    EXPECT_EQ(last["screen"], "end");
    EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
    EXPECT_EQ(last["coins"], 2 * earned);
    EXPECT_EQ(last["score"], score);
    EXPECT_EQ(last["highscore"], score);
    EXPECT_EQ(CountLines(run.log, "Video has been completed. Rewarding player."), 1);
    EXPECT_EQ(CountLines(run.log, "Coins added: " + std::to_string(earned) + " Total: " + std::to_string(2 * earned)),
              1);

    const nlohmann::json store = StoreAfter(data);
    fs::remove_all(data);
    EXPECT_EQ(store["Wallet"], 2 * earned);
    EXPECT_EQ(store["Highscore"], score);
    EXPECT_EQ(store["Deaths"], 1);
    EXPECT_EQ(store["RewardedVideoType"], 1) << "the engine's own video, the next from the network";
}

// Videos closed before their end pay nothing: the offer stays until the player declines it, and the run's coins are
// all the wallet keeps.
TEST(EndRun, WithVideosClosedEarlyNothingIsPaidAndDecliningGoesOn) {
    const Offer& offer = FindOffer();
    ASSERT_GT(offer.at, 0);
    const int earned = offer.state["coins"];
    const fs::path data = fs::temp_directory_path() / ("quobble-bonus-skip-" + std::to_string(getpid()));
    fs::remove_all(data);
    Session s = Steered("bonus-skip", offer.at + 10,
                        {Tap(offer.at + 1, "CollectBonus"), CloseAd(offer.at + 4.5), Tap(offer.at + 7, "Decline")},
                        "--ads skip");
    s.dataDir = data;
    const Outcome run = RunGame(s);
    ASSERT_EQ(run.status, 0);
    const auto& waiting = At(run, offer.at + 6.5);
    EXPECT_TRUE(Offered(waiting)) << waiting["openPanels"];
    EXPECT_EQ(waiting["coins"], earned);
    const auto& last = run.dumps.back();
    EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
    EXPECT_EQ(last["coins"], earned);
    EXPECT_EQ(CountLines(run.log, "Video has been completed."), 0);
    const nlohmann::json store = StoreAfter(data);
    fs::remove_all(data);
    EXPECT_EQ(store["Wallet"], earned);
    EXPECT_EQ(store["Deaths"], 1);
}

}  // namespace

namespace {

// A timed-gift video closed early, its gift panel closed, and then the run.
std::vector<std::string> EarlyClosedGiftVideo() {
    return {Tap(1, "Gifts"), Tap(1.6, "AdReward"), CloseAd(2.6), Tap(3.2, "Close")};
}
void LockedGift(const fs::path& data) {
    qb::Store::Open(data);
    qb::Store::SetFloat("GiftTimer", 600);
    qb::Store::Close();
}

bool Has(const nlohmann::json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Two requests waiting at once: the gift's, whose video was closed early, and the run's own. The run's video, watched
// to its end, pays the run's request alone; the gift pays nothing.
TEST(EndRun, AFinishedVideoPaysOnlyTheRequestThatOpenedIt) {
    const Outcome found = RunGame(Steered("two-find", 75, EarlyClosedGiftVideo(), ""), LockedGift);
    ASSERT_EQ(found.status, 0);
    double continueAt = 0, bonusAt = 0;
    int earned = 0;
    for (size_t i = 0; i < found.dumps.size(); ++i) {
        const auto& open = found.dumps[i]["openPanels"];
        if (!continueAt && Has(open, "Continue Panel")) continueAt = TimeOf(i);
        if (!bonusAt && Offered(found.dumps[i])) {
            bonusAt = TimeOf(i);
            earned = found.dumps[i]["coins"];
        }
    }
    ASSERT_GT(continueAt, 0);
    ASSERT_GT(bonusAt, 0);

    struct Case {
        const char* what;
        double offer;
        const char* control;
    };
    for (const Case& c : {Case{"continue", continueAt, "Continue"}, Case{"end bonus", bonusAt, "CollectBonus"}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> steps = EarlyClosedGiftVideo();
        steps.push_back(Tap(c.offer + 0.5, c.control));
        const Outcome run = RunGame(Steered("two-requests", c.offer + 8, steps, ""), LockedGift);
        ASSERT_EQ(run.status, 0);
        for (size_t i = 0; i < run.dumps.size(); ++i)
            EXPECT_FALSE(Has(run.dumps[i]["openPanels"], "Rewards")) << "the gift paid at " << TimeOf(i);
        EXPECT_EQ(CountLines(run.log, "Coins added: 50 "), 0);
        const auto& last = run.dumps.back();
        if (std::string(c.what) == "continue") {
            EXPECT_EQ(last["firstDeath"], false);
            EXPECT_EQ(last["screen"], "game");
            EXPECT_FALSE(Has(last["openPanels"], "Continue Panel")) << last["openPanels"];
        } else {
            EXPECT_EQ(last["coins"], 2 * earned);
            EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
        }
    }
}

// A bonus video that pays nothing leaves the offer answerable: a notice says why, and the player can ask again or
// decline.
TEST(EndRun, ABonusVideoThatDoesNotPayShowsTheNoticeAndTheOfferStaysAnswerable) {
    const Offer& offer = FindOffer();
    ASSERT_GT(offer.at, 0);
    const int earned = offer.state["coins"];
    struct Case {
        const char* ads;
        const char* notice;
    };
    for (const Case& c : {Case{"--ads nofill", "Notice: No video available right now."},
                          Case{"--ads skip", "Notice: The video was closed before its end"}}) {
        SCOPED_TRACE(c.ads);
        Session s = Steered(
            "bonus-no-pay", offer.at + 12,
            {Tap(offer.at + 1, "CollectBonus"), Tap(offer.at + 4, "CollectBonus"), Tap(offer.at + 8, "Decline")},
            c.ads);
        const Outcome run = RunGame(s);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(CountLines(run.log, c.notice), 2) << "each tap asked and was answered";
        EXPECT_TRUE(Offered(At(run, offer.at + 7.5)));
        const auto& last = run.dumps.back();
        EXPECT_TRUE(last["openPanels"].empty()) << last["openPanels"];
        EXPECT_EQ(last["coins"], earned);
    }
}

}  // namespace
