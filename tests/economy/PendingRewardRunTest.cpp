#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "storage/Store.h"

using qb::test::Outcome;
using qb::test::RunGame;
using qb::test::SaveName;
using qb::test::Session;
using qb::test::Step;

namespace {

namespace fs = std::filesystem;

bool Has(const nlohmann::json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
std::string Click(double t, const std::string& target) {
    return Step(t, R"("do": "click", "target": ")" + target + "\"");
}

// A reward pop-up still open when the game ends: the reward's "paid" mark is stored with it, so the next start offers
// it again, and once collected it is paid exactly once (a third start offers nothing).
TEST(PendingReward, ARewardLeftOnTheScreenWhenTheGameEndsIsOfferedAgainAndPaidOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> shows;  // the steps that bring up the pop-up, before 3 s
        const char* collect;
        int coins, gems;
        const char* mark;   // the key that says the reward was given
        double markAfter;   // at least this once it was
        bool dailyGiftDue;  // the first start offers the daily gift
        std::function<void(const fs::path&)> prepare;
    };
    const Case cases[] = {
        {"daily gift", {Click(1, "DailyCollect")}, "CollectBoth", 20, 2, "DailyGiftNumber", 1, true, {}},
        {"social link", {Click(1, "Facebook")}, "CollectReward", 50, 0, "FacebookReward", 1, false, {}},
        {"timed gift",
         {Click(1, "Gifts"), Click(1.6, "GetReward")},
         "CollectReward",
         50,
         0,
         "GiftTimer",
         1000,
         false,
         {}},
        {"rating", {Step(1, R"("do": "back")"), Click(1.6, "Rate")}, "CollectReward", 100, 0, "RateGame", 1, false, {}},
        {"challenge reward",
         {Click(1, "Challenges"), Click(1.8, "State")},
         "CollectReward",
         50,
         0,
         "Great Driver!Reward",
         1,
         false,
         [](const fs::path& data) {
             qb::Store::Open(data);
             qb::Store::SetInt("Great Driver!", 1);
             qb::Store::Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = fs::temp_directory_path() / ("quobble-pending-" + std::to_string(getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
        auto launch = [&](std::vector<std::string> script, const std::string& now) {
            Session s{"pending", std::move(script), 0, 1, "--offline --dump-store", data};
            s.returning = false;
            s.now = now;
            return RunGame(s);
        };
        SaveName(data);
        if (!c.dailyGiftDue) qb::test::TakeDailyGift(data);
        if (c.prepare) c.prepare(data);

        // The game ends with the pop-up open.
        std::vector<std::string> first = c.shows;
        first.push_back(Step(3, R"("do": "dump")"));
        const Outcome shown = launch(first, qb::test::kSessionNow);
        ASSERT_EQ(shown.status, 0);
        ASSERT_EQ(shown.dumps.size(), 2u);
        EXPECT_TRUE(Has(shown.dumps[0]["openPanels"], "Rewards")) << shown.dumps[0]["openPanels"];
        const auto& stored = shown.dumps[1];
        EXPECT_EQ(stored.value("RewardCoins", 0), c.coins);
        EXPECT_EQ(stored.value("RewardGems", 0), c.gems);
        EXPECT_GE(stored.value(c.mark, 0.0), c.markAfter) << c.mark;
        EXPECT_EQ(stored.value("Wallet", 0), 0);

        // The next start offers it again; collecting it pays it.
        const Outcome again = launch({Step(1.5, R"("do": "dump")"), Click(2, c.collect), Step(4, R"("do": "dump")")},
                                     "2026-12-23 12:10:00");
        ASSERT_EQ(again.status, 0);
        ASSERT_EQ(again.dumps.size(), 3u);
        EXPECT_TRUE(Has(again.dumps[0]["openPanels"], "Rewards")) << again.dumps[0]["openPanels"];
        EXPECT_EQ(again.dumps[1]["coins"], c.coins);
        EXPECT_EQ(again.dumps[1]["gems"], c.gems);
        EXPECT_EQ(again.dumps[1]["screen"], "menu") << "the start went on after the collection";
        EXPECT_EQ(again.dumps[2].value("RewardCoins", 0), 0);

        // Paid once: the start after that offers nothing and the wallet keeps what it got.
        const Outcome after = launch({Step(1.5, R"("do": "dump")")}, "2026-12-23 12:20:00");
        ASSERT_EQ(after.status, 0);
        ASSERT_EQ(after.dumps.size(), 2u);
        EXPECT_FALSE(Has(after.dumps[0]["openPanels"], "Rewards")) << after.dumps[0]["openPanels"];
        EXPECT_EQ(after.dumps[0]["coins"], c.coins);
        EXPECT_EQ(after.dumps[0]["gems"], c.gems);
        fs::remove_all(data);
    }
}

}  // namespace
