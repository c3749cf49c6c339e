#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameRun.h"
#include "storage/Store.h"
#include "time/DateTime.h"

using qb::test::CountLines;
using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::SaveName;
using qb::test::Session;
using qb::test::Step;

namespace {

// Compares whole elements, so a panel name must match exactly; an empty list gives false.
bool Has(const nlohmann::json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The target is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string Click(double t, const std::string& target) {
    return Step(t, R"("do": "click", "target": ")" + target + "\"");
}

// The whole game, headless: every way the menu pays for a video, through the shipped panels, the local ad network
// in each of its modes and each provider of the alternation.
TEST(GiftRun, EachMenuVideoPaysExactlyOnceAfterPlayingAndNothingOtherwise) {
    struct Site {
        const char* what;
        float giftTimer;  // < 0: no key
        bool dailyGift;   // a fresh install, offered its first daily gift
        const char* control;
        const char* collect;
        int coins, gems;
    };
    const Site sites[] = {
        {"early gift", 600, false, "AdReward", "CollectReward", 50, 0},
        {"doubled gift", -1, false, "DoubleReward", "CollectReward", 100, 0},
        {"doubled daily gift", -1, true, "DailyDouble", "CollectBoth", 40, 4},
    };
    struct Mode {
        const char* ads;
        int provider;  // stored "RewardedVideoType"
        bool pays;
    };
    const Mode modes[] = {{"fill", 0, true}, {"fill", 1, true}, {"skip", 0, false}, {"nofill", 1, false}};
    for (const Site& site : sites) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE(std::string(site.what) + ", --ads " + mode.ads + ", provider " +
                         std::to_string(mode.provider));
            Session s{"menu-video", {}, 14, 1, std::string("--ads ") + mode.ads, {}};
            s.returning = !site.dailyGift;
            if (!site.dailyGift) {
                s.script.push_back(Click(1, "Gifts"));
                s.script.push_back(Click(1.6, site.control));
            } else {
                s.script.push_back(Click(1, site.control));
            }
            s.script.push_back(Step(7, R"("do": "dump")"));
            s.script.push_back(
                Step(7.5, R"("do": "click", "target": ")" + std::string(site.collect) + R"(", "optional": true)"));
            s.script.push_back(Step(13, R"("do": "dump")"));
            const Outcome run = RunGame(s, [&](const std::filesystem::path& data) {
                SaveName(data);
                qb::Store::Open(data);
                qb::Store::SetInt("RewardedVideoType", mode.provider);
                if (site.giftTimer >= 0) qb::Store::SetFloat("GiftTimer", site.giftTimer);
                qb::Store::Close();
            });
            ASSERT_EQ(run.status, 0);
            ASSERT_EQ(run.dumps.size(), 2u);
            const auto& watched = run.dumps[0];
            const auto& after = run.dumps[1];
            EXPECT_EQ(Has(watched["openPanels"], "Rewards"), mode.pays) << watched["openPanels"];
            EXPECT_EQ(after["coins"], mode.pays ? site.coins : 0);
            EXPECT_EQ(after["gems"], mode.pays ? site.gems : 0);
            EXPECT_EQ(CountLines(run.log, "Coins added: "), mode.pays ? 1 : 0);
            // A video that pays nothing is answered with a notice; the panel stays as it was.
            EXPECT_EQ(CountLines(run.log, "Notice: "), mode.pays ? 0 : 1);
            EXPECT_FALSE(Has(after["ads"], "video")) << after["ads"];
            // A video that never loaded is never said to be shown.
            if (std::string(mode.ads) == "nofill") {
                EXPECT_EQ(CountLines(run.log, "video is shown"), 0);
                EXPECT_EQ(CountLines(run.log, "Ad Mob reward video is not loaded yet."), 1);
            }
        }
    }
}

TEST(GiftRun, OfflineAVideoRequestShowsTheNoConnectionNotice) {
    for (int provider : {0, 1}) {
        SCOPED_TRACE("provider " + std::to_string(provider));
        Session s{"offline-video",
                  {Click(1, "Gifts"), Click(1.6, "AdReward"), Step(2.5, R"("do": "dump")")},
                  0,
                  1,
                  "--offline",
                  {}};
        const Outcome run = RunGame(s, [&](const std::filesystem::path& data) {
            qb::Store::Open(data);
            qb::Store::SetInt("RewardedVideoType", provider);
            // The same timer as the early gift above, the state in which "AdReward" is used.
            qb::Store::SetFloat("GiftTimer", 600);
            qb::Store::Close();
        });
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.dumps.size(), 1u);
        EXPECT_TRUE(Has(run.dumps[0]["openPanels"], "No Connection")) << run.dumps[0]["openPanels"];
        EXPECT_EQ(run.dumps[0]["ads"], nlohmann::json::array());
    }
}

// Three launches on one data folder with the clock set by --now: the shipped record's gift comes every 24 hours.
TEST(GiftRun, TheDailyGiftComesBackAfterRewardTimeoutHoursAcrossLaunches) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("quobble-daily-launches-" + std::to_string(getpid()));
    fs::remove_all(data);
    auto launch = [&](const std::string& now, std::vector<std::string> script) {
        Session s{"daily-launch", std::move(script), 0, 1, "--offline --dump-store", data};
        s.returning = false;
        s.now = now;
        return RunGame(s, [](const fs::path& dir) { SaveName(dir); });
    };
    const Outcome first = launch(qb::test::kSessionNow, {Step(0.5, R"("do": "dump")"), Click(1, "DailyCollect"),
                                                         Click(1.6, "CollectBoth"), Step(2.5, R"("do": "dump")")});
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.dumps.size(), 3u);
    EXPECT_EQ(first.dumps[0]["openPanels"], nlohmann::json::array({"Daily Gift"}));
    EXPECT_EQ(first.dumps[1]["coins"], 20);
    EXPECT_EQ(first.dumps[1]["gems"], 2);
    EXPECT_EQ(first.dumps[1]["screen"], "menu");
    const auto& store = first.dumps[2];
    EXPECT_EQ(store["DailyGiftNumber"], 1);
    const auto taken = qb::DateTime::Parse(store["DailyGiftPreviousTime"].get<std::string>());
    ASSERT_TRUE(taken);

    const Outcome early = launch(taken->AddHours(23).AddMinutes(59).ToString(), {Step(1, R"("do": "dump")")});
    ASSERT_GE(early.dumps.size(), 1u);
    EXPECT_EQ(early.dumps[0]["openPanels"], nlohmann::json::array());
    EXPECT_EQ(CountLines(early.log, "Last gift was opened 23:59:00"), 1);
    EXPECT_EQ(CountLines(early.log, "Screen transition: ToStart"), 1);

    const Outcome due = launch(taken->AddHours(24).ToString(), {Step(1, R"("do": "dump")")});
    ASSERT_GE(due.dumps.size(), 1u);
    EXPECT_EQ(due.dumps[0]["openPanels"], nlohmann::json::array({"Daily Gift"}));
    EXPECT_EQ(due.dumps[0]["startGame"], false);
    EXPECT_EQ(CountLines(due.log, "Screen transition: ToStart"), 1) << "the gift opens over the menu";
    fs::remove_all(data);
}

}  // namespace
