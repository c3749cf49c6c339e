#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EconomyScene.h"
#include "economy/DailyGift.h"
#include "economy/Wallet.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "ui/StartMenu.h"

using namespace quobble;
using quobble::test::EconomyScene;
using quobble::test::GameScene;
using quobble::test::GiftRecord;

namespace {

// A fixed start time makes stamps and notice times exact, so they can be compared as they are.
const qb::DateTime kNow = *qb::DateTime::Parse("2026-12-23 12:00:00");

// The economy scene with the gift and reward windows. The ads text sets how a video request turns
// out: in these tests "fill" earns the doubling, while "skip" and "nofill" do not.
struct DailyScene : EconomyScene {
    explicit DailyScene(Data record = GiftRecord(), const std::string& ads = "fill")
        : EconomyScene(ads, std::move(record)) {
        // The clock is set before the scene is built, so its objects never see the real time.
        qb::Clock::UseSimulated(kNow);
        Build({"DailyGift", "Rewards"});
        gift = Find("Daily Gift")->Get<DailyGift>();
    }
    // What the start menu does at a normal start.
    void Check() {
        gift->CheckDailyGift();
        // Half a second of frames lets the window or the start transition come up before a test
        // reads it.
        Run(0.5);
    }
    bool offered() { return Open("Daily Gift"); }
    std::string coins() { return Text("Daily Gift/Window/Amount/Coins"); }
    // A day (or any time) later, the menu starts again: a new scene, the same store.
    void Later(qb::TimeSpan span) { qb::Clock::UseSimulated(qb::Clock::Now() + span); }
    // Takes the gift and then its reward. The order matters, because the reward window opens only
    // through the first tap.
    void Collect() {
        TapAndSettle("Daily Gift/Window/DailyCollect");
        TapAndSettle("Rewards/RewardAndGem/Background/CollectBoth");
    }

    DailyGift* gift = nullptr;
};

// Takes fractions, so a case can sit a minute short of a limit: 36 - 1 / 60.0 hours is 35 h 59
// min.
qb::TimeSpan Hours(double h) {
    return qb::TimeSpan::FromHours(h);
}

TEST(DailyGiftCheck, OffersTheNextStepOnceRewardTimeoutHoursHavePassed) {
    struct Case {
        const char* what;
        int rewardTimeout;
        std::optional<double> takenHoursAgo;  // none: no stamp; negative: the clock was set back
        const char* stamp;                    // a stored text instead of a time, when not null
        int number;
        bool loop;
        int offeredStep;  // -1: none (the start transition plays either way)
    };
    const Case cases[] = {
        {"first check ever", 20, std::nullopt, nullptr, 0, false, 0},
        {"19 h 59 min later", 20, 19 + 59 / 60.0, nullptr, 1, false, -1},
        {"20 h later", 20, 20, nullptr, 1, false, 1},
        {"a day and a half as the timeout, a minute short", 36, 36 - 1 / 60.0, nullptr, 2, false, -1},
        {"a day and a half as the timeout", 36, 36, nullptr, 2, false, 2},
        {"two days as the timeout", 48, 48, nullptr, 3, false, 3},
        {"the clock set back", 20, -1, nullptr, 1, false, -1},
        {"a stamp that cannot be read", 20, std::nullopt, "23/12/2026 12:00", 4, false, 4},
        {"the ladder used up", 20, 30, nullptr, 7, false, -1},
        {"the ladder used up, looping", 20, 30, nullptr, 7, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qb::SharedValues::ResetAll();
        Data record = GiftRecord();
        record.dailyGifts.rewardTimeout = c.rewardTimeout;
        record.dailyGifts.loopReward = c.loop;
        DailyScene d(record);
        qb::Store::SetInt("DailyGiftNumber", c.number);
        if (c.takenHoursAgo) qb::Store::SetString("DailyGiftPreviousTime", (kNow - Hours(*c.takenHoursAgo)).ToString());
        if (c.stamp) qb::Store::SetString("DailyGiftPreviousTime", c.stamp);
        d.Check();
        EXPECT_EQ(d.offered(), c.offeredStep >= 0);
        // The menu comes in at once, the gift (if any) over it: nothing waits for the reward.
        EXPECT_EQ(d.starts(), 1);
        EXPECT_FALSE(StartMenu::startGame);
        if (c.offeredStep >= 0) {
            EXPECT_EQ(d.coins(), std::to_string(GiftRecord().dailyGifts.dailyRewardAmount[c.offeredStep]));
        }
        // Read only while the ladder has a step to offer.
        if (c.takenHoursAgo && *c.takenHoursAgo > 0 && (c.number < 7 || c.loop)) {
            EXPECT_EQ(GameScene::LogCount("<b>(Daily Gifts)</b> Last gift was opened " +
                                          Hours(*c.takenHoursAgo).ToString() + " before."),
                      1);
        }
        if (c.stamp) {
            EXPECT_EQ(
                GameScene::LogCount("Warning: Daily gift: the stored time of the last gift, \"" + std::string(c.stamp) +
                                    "\", cannot be read as a date and time; counting it as no gift taken yet"),
                1);
        }
        EXPECT_EQ(qb::Store::GetInt("DailyGiftNumber"), c.number) << "a check alone takes no step";
    }
}

TEST(DailyGiftCheck, SwitchedOffTheMenuComesInAtOnceAndNoKeyIsTouched) {
    Data record = GiftRecord();
    record.active.dailyGift = false;
    DailyScene d(record);
    d.Check();
    EXPECT_FALSE(d.offered());
    EXPECT_EQ(d.starts(), 1);
    // Comparing the whole store with an empty object catches a write to any key, not just to the
    // gift's own two.
    EXPECT_EQ(qb::Store::Dump(), nlohmann::json::object());
}

TEST(DailyGiftTake, ThePlainGiftPaysTheStepAndTwoGemsAdvancesTheLadderAndStampsTheTime) {
    Data record = GiftRecord();
    record.active.dailyGiftNotifications = true;
    DailyScene d(record);
    d.Check();
    ASSERT_TRUE(d.offered());
    d.Later(qb::TimeSpan::FromMinutes(3));
    d.TapAndSettle("Daily Gift/Window/DailyCollect");
    EXPECT_FALSE(d.offered());
    EXPECT_EQ(d.Text("Rewards/RewardAndGem/Background/Reward"), "You got: 20");
    EXPECT_EQ(d.Text("Rewards/RewardAndGem/Background/Gem Reward"), "You got: 2");
    EXPECT_EQ(qb::Store::GetInt("DailyGiftNumber"), 1);
    const qb::DateTime taken = kNow + qb::TimeSpan::FromMinutes(3);
    EXPECT_EQ(qb::Store::GetString("DailyGiftPreviousTime"), taken.ToString());
    EXPECT_EQ(qb::Store::GetInt("Gift Time!"), 1);
    EXPECT_EQ(qb::Store::GetInt("Every Day Like My Birthday!"), 1);
    // The notice for the next gift, rewardTimeout hours on, replaces whatever was pending.
    ASSERT_EQ(d.notifications->pending.size(), 1u);
    EXPECT_EQ(d.notifications->pending[0].title, "Daily gift");
    EXPECT_EQ(d.notifications->pending[0].channel, "android");
    EXPECT_EQ(d.notifications->pending[0].fireTime, taken.AddHours(20));
    // The menu came in with the gift; collecting the reward does not bring it in a second time.
    EXPECT_EQ(d.starts(), 1);
    d.TapAndSettle("Rewards/RewardAndGem/Background/CollectBoth");
    EXPECT_EQ(Wallet::GetCoins(), 20);
    EXPECT_EQ(Wallet::GetGems(), 2);
    EXPECT_EQ(d.starts(), 1);
}

TEST(DailyGiftTake, TheDoubledGiftPaysTwiceTheCoinsAndFourGemsForAVideoAndNoAchievement) {
    struct Case {
        const char* ads;
        bool pays;
    };
    for (const Case& c : {Case{"fill", true}, Case{"skip", false}, Case{"nofill", false}}) {
        SCOPED_TRACE(c.ads);
        qb::SharedValues::ResetAll();
        DailyScene d(GiftRecord(), c.ads);
        qb::Store::SetInt("DailyGiftNumber", 2);
        d.Check();
        const int routines = d.s.scene().routineCount();
        d.TapAndSettle("Daily Gift/Window/DailyDouble");
        d.Run(6);
        EXPECT_EQ(qb::Store::GetInt("Gift Time!"), 0);
        if (!c.pays) {
            // Still on offer, its poll ended with the video; it can be taken plainly.
            EXPECT_TRUE(d.offered());
            EXPECT_EQ(d.s.scene().routineCount(), routines);
            d.Collect();
            EXPECT_EQ(d.s.scene().routineCount(), routines);
            EXPECT_EQ(Wallet::GetCoins(), 50);
            EXPECT_EQ(qb::Store::GetInt("DailyGiftNumber"), 3);
            continue;
        }
        EXPECT_FALSE(d.offered()) << "taken, so the plain collect is gone";
        EXPECT_EQ(d.Text("Rewards/RewardAndGem/Background/Reward"), "You got: 100");
        EXPECT_EQ(d.Text("Rewards/RewardAndGem/Background/Gem Reward"), "You got: 4");
        EXPECT_EQ(qb::Store::GetInt("DailyGiftNumber"), 3);
        d.TapAndSettle("Rewards/RewardAndGem/Background/CollectBoth");
        EXPECT_EQ(Wallet::GetCoins(), 100);
        EXPECT_EQ(Wallet::GetGems(), 4);
        EXPECT_EQ(d.starts(), 1);
    }
}

TEST(DailyGiftTake, OfflineTheDoublingIsHiddenAndClosingKeepsTheGiftForTheNextCheck) {
    DailyScene d;
    qb::Network::SetReachability(qb::Reachability::NotReachable);
    d.Check();
    ASSERT_TRUE(d.offered());
    EXPECT_FALSE(d.Shown("Daily Gift/Window/DailyDouble"));
    d.TapAndSettle("Daily Gift/Window/Close");
    EXPECT_FALSE(d.offered());
    EXPECT_EQ(d.starts(), 1) << "the menu came in once, with the gift";
    EXPECT_FALSE(StartMenu::startGame);
    d.Later(Hours(1));
    d.Check();
    EXPECT_TRUE(d.offered());
    EXPECT_EQ(d.coins(), "20");
}

TEST(DailyGiftLadder, SevenStepsWithoutLoopEndAfterTheSeventhAndWithLoopStartAgain) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        qb::SharedValues::ResetAll();
        Data record = GiftRecord();
        record.dailyGifts.loopReward = loop;
        DailyScene d(record);
        std::string seen;
        for (int day = 1; day <= 8; ++day) {
            d.Check();
            if (!d.offered()) {
                // A dash marks a check without an offer. Without the loop this happens on day 8,
                // when all seven steps are taken.
                seen += "-";
                continue;
            }
            seen += d.coins() + " ";
            d.Collect();
            // Exactly the timeout, which is enough for the next gift to be due.
            d.Later(Hours(20));
        }
        EXPECT_EQ(seen, loop ? "20 30 50 75 100 150 250 20 " : "20 30 50 75 100 150 250 -");
        // The seven steps add up to 675 coins; with the loop, day 8 pays the first step again and
        // makes it 695.
        EXPECT_EQ(Wallet::GetCoins(), 20 + 30 + 50 + 75 + 100 + 150 + 250 + (loop ? 20 : 0));
    }
}

}  // namespace
