#include <gtest/gtest.h>

#include <string>

#include "EconomyScene.h"
#include "economy/GiftMenu.h"
#include "economy/Rewards.h"
#include "economy/Wallet.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/StartMenu.h"

using namespace quobble;
using quobble::test::EconomyScene;
using quobble::test::GameScene;
using quobble::test::GiftRecord;

namespace {

// The label shows hours, minutes and seconds, so 3660 seconds left read as 01:01:00.
constexpr const char* kTimer = "Gift Panel/Window/Frame/Timer/Count";

struct GiftScene : EconomyScene {
    // storedTimer < 0: no "GiftTimer" key, as on a fresh install.
    explicit GiftScene(float storedTimer, const std::string& ads = "fill", Data record = GiftRecord())
        : EconomyScene(ads, std::move(record)) {
        // Written before Build, as the countdown starts from the stored value during it: 3661 is
        // already 3660 when the constructor returns.
        if (storedTimer >= 0) qb::Store::SetFloat("GiftTimer", storedTimer);
        Build({"GiftMenu", "Rewards"});
    }
    // These three read the control's own active flag, so a test can ask them without opening the
    // panel first.
    bool available() { return Find("Gift Panel/Window/GetReward")->activeSelf(); }
    bool adOffered() { return Find("Gift Panel/Window/AdReward")->activeSelf(); }
    bool doubleOffered() { return Find("Gift Panel/Window/DoubleReward")->activeSelf(); }
    // Tells a running countdown from a free gift by whether the timer's label component is
    // enabled.
    bool counting() { return GiftMenu::instance->giftTimerUI->enabled(); }
    // The half second lets the opening finish, and it also runs the countdown, which matters for
    // tests with a short timer.
    void OpenGift() {
        Find("Gift Panel")->SendMessage("OpenMenu");
        Find("Gift Panel")->SendMessage("Open");
        Run(0.5);
    }
    // A stored counter, raised by collecting a gift and by requesting a video.
    int giftAchievement() { return qb::Store::GetInt("Gift Time!"); }
};

TEST(GiftCountdown, CountsDownOnceASecondAndFreesTheGiftAfterShowingZero) {
    {
        SCOPED_TRACE("an hour, a minute and a second");
        GiftScene g(3661);
        EXPECT_EQ(g.Text(kTimer), "01:01:00") << "the first step is taken at once";
        EXPECT_FLOAT_EQ(qb::Store::GetFloat("GiftTimer"), 3660);
        g.Run(2);
        EXPECT_EQ(g.Text(kTimer), "01:00:58");
        EXPECT_FLOAT_EQ(qb::Store::GetFloat("GiftTimer"), 3658);
        EXPECT_TRUE(g.counting());
        EXPECT_FALSE(g.available());
    }
    {
        SCOPED_TRACE("the last second");
        GiftScene g(2);
        EXPECT_EQ(g.Text(kTimer), "00:00:01");
        // The label moved to one second at the build, so the next step is due a full second later;
        // the extra 0.02 carries the run just past it.
        g.Run(1.02);
        EXPECT_EQ(g.Text(kTimer), "00:00:00");
        EXPECT_FALSE(g.available()) << "zero is shown for a second";
        // Now 1.52 seconds after the build, still inside the second that shows zero. The 0.6 that
        // follows makes 2.12 and crosses its end.
        g.Run(0.5);
        EXPECT_FALSE(g.available());
        g.Run(0.6);
        EXPECT_TRUE(g.available());
        EXPECT_FALSE(g.counting());
        EXPECT_EQ(qb::Store::GetInt("GiftsMark"), 1);
    }
    {
        SCOPED_TRACE("a fresh install");
        GiftScene g(-1);
        EXPECT_TRUE(g.available());
        EXPECT_FALSE(g.counting());
        EXPECT_EQ(qb::Store::GetInt("GiftsMark"), 1);
    }
}

TEST(GiftPanel, TheFrameShowsLockedOrAvailableAndFollowsTheCountdownWhileOpen) {
    // Short enough to run out during the test, yet long enough that the gift is still locked after
    // the half second spent in OpenGift.
    GiftScene g(1.5f);
    g.OpenGift();
    auto* frame = g.Find("Gift Panel/Window/Frame")->Get<qb::Clips>();
    EXPECT_EQ(frame->currentClip(), "GiftLocked");
    EXPECT_TRUE(g.Shown("Gift Panel/Window/Frame/Lock"));
    g.Run(2);
    EXPECT_EQ(frame->currentClip(), "GiftAvailable");
    EXPECT_FALSE(g.Shown("Gift Panel/Window/Frame/Lock"));
    EXPECT_FALSE(g.Shown("Gift Panel/Window/Frame/Timer"));
}

TEST(GiftPanel, CollectingPaysOnlyFromThePopUpOnceAndLocksTheGiftForItsDuration) {
    GiftScene g(-1);
    g.OpenGift();
    g.TapAndSettle("Gift Panel/Window/GetReward");
    EXPECT_EQ(g.Text("Rewards/RewardOnly/Background/Reward"), "You got: 50");
    EXPECT_TRUE(g.Open("Rewards"));
    EXPECT_EQ(g.rewardSounds(), 1);
    EXPECT_EQ(Wallet::GetCoins(), 0) << "nothing until the pop-up is collected";
    EXPECT_EQ(g.giftAchievement(), 1);
    // Locked for 30 minutes, the countdown already running.
    EXPECT_FALSE(g.available());
    EXPECT_TRUE(g.Shown("Gift Panel/Window/AdReward"));
    // Settling the tap takes time, so one step more or less is accepted: anything from 1798 to
    // 1800 passes.
    EXPECT_NEAR(GiftMenu::instance->giftTimer, 30 * 60 - 1, 1);
    // Two taps on the shrinking pop-up pay once.
    ASSERT_TRUE(g.Tap("Rewards/RewardOnly/Background/CollectReward"));
    // No time is run between the taps and both must land, so a payment on each would leave 100
    // coins, not 50.
    ASSERT_TRUE(g.Tap("Rewards/RewardOnly/Background/CollectReward"));
    g.Run(1);
    EXPECT_EQ(Wallet::GetCoins(), 50);
    EXPECT_FALSE(g.Shown("Rewards/RewardOnly"));
}

TEST(GiftVideo, AVideoThatPlaysToItsEndPaysOnceAndOneThatDoesNotEndsItsPoll) {
    struct Case {
        const char* what;
        const char* ads;
        int stored;  // "RewardedVideoType": 0 the engine's service, 1 the network
        bool locked;
        const char* control;
        int pays;  // coins of the pop-up, 0 for none
    };
    const Case cases[] = {
        {"early gift, engine service", "fill", 0, true, "AdReward", 50},
        {"early gift, network", "fill", 1, true, "AdReward", 50},
        {"doubled gift, engine service", "fill", 0, false, "DoubleReward", 100},
        {"doubled gift, network", "fill", 1, false, "DoubleReward", 100},
        {"early gift closed halfway", "skip", 0, true, "AdReward", 0},
        {"doubled gift closed halfway", "skip", 1, false, "DoubleReward", 0},
        {"doubled gift without fill", "nofill", 1, false, "DoubleReward", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qb::SharedValues::ResetAll();
        GiftScene g(c.locked ? 600 : -1, c.ads);
        qb::Store::SetInt("RewardedVideoType", c.stored);
        g.OpenGift();
        const int routines = g.s.scene().routineCount();  // the countdown's, while locked
        ASSERT_TRUE(g.Tap(std::string("Gift Panel/Window/") + c.control));
        EXPECT_EQ(qb::Store::GetInt("RewardedVideoType"), 1 - c.stored);
        EXPECT_EQ(g.giftAchievement(), 1) << "a requested video counts, whatever comes of it";
        g.Frame();
        EXPECT_STREQ(g.advert(), std::string(c.ads) == "nofill" ? "" : "video");
        double waited = 0;
        for (; waited < 10 && !g.Open("Rewards"); waited += 1.0 / 60)
            g.Frame();
        EXPECT_STREQ(g.advert(), "");
        if (c.pays == 0) {
            EXPECT_FALSE(g.Open("Rewards"));
            EXPECT_EQ(g.s.scene().routineCount(), routines) << "the poll ended with the video";
            EXPECT_EQ(g.available(), !c.locked);
            continue;
        }
        // Paid by the poll within a second of the video's end.
        EXPECT_GT(waited, 3);
        EXPECT_LT(waited, 4.1);
        EXPECT_EQ(g.Text("Rewards/RewardOnly/Background/Reward"), "You got: " + std::to_string(c.pays));
        EXPECT_FALSE(BuiltinAds::adIsFinished || AdMob::adIsFinished);
        // The full countdown again, its first step taken, and going on a second per second; no poll left.
        EXPECT_FALSE(g.available());
        EXPECT_FLOAT_EQ(GiftMenu::instance->giftTimer, 30 * 60 - 1);
        EXPECT_EQ(g.s.scene().routineCount(), 1);
        g.Run(3.01);
        EXPECT_FLOAT_EQ(GiftMenu::instance->giftTimer, 30 * 60 - 4);
        g.Run(5);
        EXPECT_EQ(g.rewardSounds(), 1) << "one pop-up";
        g.TapAndSettle("Rewards/RewardOnly/Background/CollectReward");
        EXPECT_EQ(Wallet::GetCoins(), c.pays);
    }
}

TEST(GiftPanel, TheVideoControlsFollowTheirSwitches) {
    struct Case {
        bool showAdReward, builtinAds, showDoubleReward;
        bool adShownWhileLocked, doubleShownWhenAvailable;
    };
    // The early-gift video needs both showAdReward and builtinAds, while the doubling video
    // depends on showDoubleReward alone: the third row turns builtinAds off and still expects the
    // double offer.
    const Case cases[] = {
        {true, true, true, true, true},
        {false, true, true, false, true},
        {true, false, true, false, true},
        {true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showAdReward << c.builtinAds << c.showDoubleReward);
        qb::SharedValues::ResetAll();
        Data record = GiftRecord();
        record.gifts.showAdReward = c.showAdReward;
        record.active.builtinAds = c.builtinAds;
        record.gifts.showDoubleReward = c.showDoubleReward;
        // Two seconds keep the gift locked for the first checks, and the three run afterwards are
        // enough to free it.
        GiftScene g(2, "fill", record);
        EXPECT_EQ(g.adOffered(), c.adShownWhileLocked);
        EXPECT_FALSE(g.doubleOffered());
        g.Run(3);
        ASSERT_TRUE(g.available());
        EXPECT_FALSE(g.adOffered());
        EXPECT_EQ(g.doubleOffered(), c.doubleShownWhenAvailable);
        g.OpenGift();
        g.TapAndSettle("Gift Panel/Window/GetReward");
        // Collecting starts a new lock, so the early-gift offer returns under the same switches
        // and the double offer goes.
        EXPECT_EQ(g.adOffered(), c.adShownWhileLocked) << "locked again";
        EXPECT_FALSE(g.doubleOffered());
    }
}

// The pop-up has a separate panel for coins, gems and both, each with its own collect button.
// Every variant runs with and without a game start pending, since collecting also carries out that
// start.
TEST(RewardPopUp, EachVariantShowsItsAmountsAndCreditsTheWalletOnceWhenCollected) {
    struct Case {
        const char* variant;
        const char* collect;
        int coins, gems;
    };
    const Case cases[] = {
        {"RewardOnly", "CollectReward", 40, 0},
        {"GemOnly", "CollectGems", 0, 3},
        {"RewardAndGem", "CollectBoth", 40, 3},
    };
    for (const Case& c : cases) {
        for (bool startGame : {false, true}) {
            SCOPED_TRACE(std::string(c.variant) + (startGame ? ", after a daily gift" : ""));
            qb::SharedValues::ResetAll();
            EconomyScene e;
            e.Build({"Rewards"});
            StartMenu::startGame = startGame;
            const std::string v = std::string("Rewards/") + c.variant + "/Background/";
            // The zero amount picks the call: 40 and 0 show coins, 0 and 3 show gems, 40 and 3
            // show both.
            if (c.gems == 0)
                Rewards::ShowReward(c.coins);
            else if (c.coins == 0)
                Rewards::ShowGemReward(c.gems);
            else
                Rewards::ShowGemAndCoinReward(c.coins, c.gems);
            e.Run(0.5);
            EXPECT_TRUE(e.Shown(std::string("Rewards/") + c.variant));
            if (c.coins) {
                EXPECT_EQ(e.Text(v + "Reward"), "You got: " + std::to_string(c.coins));
            }
            if (c.gems) {
                EXPECT_EQ(e.Text(v + "Gem Reward"), "You got: " + std::to_string(c.gems));
            }
            EXPECT_EQ(e.rewardSounds(), 1);
            EXPECT_EQ(Wallet::GetCoins() + Wallet::GetGems(), 0);
            ASSERT_TRUE(e.Tap(v + c.collect));
            // The second tap must add neither coins nor gems, nor start the game again.
            ASSERT_TRUE(e.Tap(v + c.collect));
            e.Run(1);
            EXPECT_EQ(Wallet::GetCoins(), c.coins);
            EXPECT_EQ(Wallet::GetGems(), c.gems);
            EXPECT_FALSE(e.Open("Rewards"));
            EXPECT_EQ(e.starts(), startGame ? 1 : 0);
            // The flag is spent by the collection, so a later pop-up does not start another game.
            EXPECT_FALSE(StartMenu::startGame);
        }
    }
}

TEST(RewardedVideoRequest, WithBothProvidersOnTheGiftsAlternateEngineNetworkEngine) {
    GiftScene g(600, "fill");
    g.OpenGift();
    std::string providers;
    for (int i = 0; i < 3; ++i) {
        // Clearing the log ties the messages counted below to this tap alone.
        qb::Log::Clear();
        ASSERT_TRUE(g.Tap("Gift Panel/Window/AdReward"));
        // A request that reached both providers would add "EN" and one that reached none would add
        // nothing, so either would spoil the final "ENE".
        providers += GameScene::LogCount("<b>(BuiltinAds)</b> Rewarded video is shown!") ? "E" : "";
        providers += GameScene::LogCount("<b>(AdMob)</b> Ad Mob reward video is shown!") ? "N" : "";
        // Longer than the video and its poll together, so the pop-up is open when it is collected.
        g.Run(5);
        g.TapAndSettle("Rewards/RewardOnly/Background/CollectReward");
    }
    EXPECT_EQ(providers, "ENE");
    // Three early gifts of 50 each.
    EXPECT_EQ(Wallet::GetCoins(), 150);
    // A provider the alternation does not know: no video and no poll, and the key stays.
    qb::Store::SetInt("RewardedVideoType", 2);
    // Taken with the gift still locked, so the running countdown is in the count and a new poll
    // would raise it by one.
    const int routines = g.s.scene().routineCount();
    ASSERT_TRUE(g.Tap("Gift Panel/Window/AdReward"));
    g.Frame();
    EXPECT_STREQ(g.advert(), "");
    EXPECT_EQ(g.s.scene().routineCount(), routines);
    EXPECT_EQ(qb::Store::GetInt("RewardedVideoType"), 2);
}

}  // namespace
