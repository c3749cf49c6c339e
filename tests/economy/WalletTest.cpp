#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene.h"
#include "anim/Clips.h"
#include "economy/Wallet.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "time/Time.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;

// The coin label as the scene holds it: the wallet on it, with its two clips.
const char* kCoinLabel = R"({"name": "Coins", "components": [
  {"type": "TextLabel"}, {"type": "Wallet", "gemsUI": "Gems"},
  {"type": "Clips", "clips": [{"name": "StartAddCoins", "length": 0.2}, {"name": "StopAddCoins", "length": 0.25}]}],
  "children": [{"name": "Gems", "components": [{"type": "TextLabel"}]}]})";

// What a count-up showed: each new label value with the simulated time it appeared at, up to the frame in which
// "StopAddCoins" started.
struct CountUp {
    std::vector<int> values;
    std::vector<double> times;
    double stoppedAt = -1;
    int stored = 0;
};

CountUp Count(int start, int n) {
    GameScene s;
    qb::Store::SetInt("Wallet", start);
    qb::SceneObject* label = s.Build(nlohmann::json::parse(kCoinLabel));
    s.Frame();
    auto* text = label->Get<qb::TextLabel>();
    auto* clips = label->Get<qb::Clips>();
    CountUp out;
    auto look = [&] {
        if (text->text.empty()) return;
        const int v = std::stoi(text->text);
        if (out.values.empty() || out.values.back() != v) {
            out.values.push_back(v);
            out.times.push_back(qb::Time::time);
        }
    };
    Wallet::AddCoins(n, true);
    out.stored = qb::Store::GetInt("Wallet");
    EXPECT_EQ(clips->currentClip(), "StartAddCoins");
    look();
    for (int frame = 0; frame < 600 && out.stoppedAt < 0; ++frame) {
        s.Frame();
        look();
        if (clips->currentClip() == "StopAddCoins") out.stoppedAt = qb::Time::time;
    }
    return out;
}

std::vector<int> Sequence(int from, int to, int step = 1) {
    std::vector<int> v;
    for (int i = from; i <= to; i += step)
        v.push_back(i);
    return v;
}

// The store holds the new balance at once; the label counts up to it in steps of 5 on a large rise and of 1 near
// the end, one step every half second divided by the rise (at most one a frame), then "StopAddCoins" plays.
TEST(WalletCountUp, ShowsEveryStepOnTheClockThenStops) {
    struct Case {
        int start, n;
        std::vector<int> shown;
    };
    std::vector<int> large = Sequence(1005, 1245, 5);
    for (int v : Sequence(1246, 1250))
        large.push_back(v);
    const Case cases[] = {
        {1000, 250, large},
        {10, 3, {10, 11, 12, 13}},
        {10, 200, Sequence(10, 210)},  // 200 is no large rise: every value
        {7, 0, {7}},                   // nothing to count: the end value, then the stop clip
    };
    for (const Case& c : cases) {
        const CountUp run = Count(c.start, c.n);
        const std::string what = std::to_string(c.n) + " from " + std::to_string(c.start);
        EXPECT_EQ(run.stored, c.start + c.n) << what;
        EXPECT_EQ(run.values, c.shown) << what;
        ASSERT_GE(run.stoppedAt, 0) << what << ": no StopAddCoins";
        // The stop comes one step after the last value, never before it.
        EXPECT_GT(run.stoppedAt, run.times.back()) << what;
    }
}

// A rise of 3 waits 0.5/3 s between values: the wait rounds up to whole frames, never down.
TEST(WalletCountUp, ASmallRiseStepsEverySixthOfASecond) {
    const CountUp run = Count(10, 3);
    ASSERT_EQ(run.values.size(), 4u);
    const double step = 0.5 / 3, frame = 1.0 / 60;
    for (size_t i = 1; i < run.times.size(); ++i) {
        const double gap = run.times[i] - run.times[i - 1];
        EXPECT_GE(gap, step - 1e-6) << "value " << run.values[i];
        EXPECT_LE(gap, step + frame + 1e-6) << "value " << run.values[i];
    }
    EXPECT_NEAR(run.stoppedAt - run.times.back(), step, frame + 1e-6);
}

// A balance pays exactly what it holds; one short refuses and changes nothing but the log.
TEST(WalletBalances, SpendingNeedsTheWholeAmount) {
    struct Case {
        bool gems;
        int balance, spend;
        bool paid;
    };
    const Case cases[] = {{false, 40, 40, true}, {false, 39, 40, false}, {true, 7, 7, true}, {true, 6, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.gems ? "gems " : "coins ") + std::to_string(c.balance) + " - " + std::to_string(c.spend));
        Data record;
        record.settings.showLogs = true;
        GameScene s(quobble::test::CoreFixtures(record));
        qb::Store::SetInt(c.gems ? "Gems" : "Wallet", c.balance);
        qb::SceneObject* label = s.Build(nlohmann::json::parse(kCoinLabel));
        s.Frame();
        qb::TextLabel* shown = (c.gems ? label->Find("Gems") : label)->Get<qb::TextLabel>();
        EXPECT_EQ(shown->text, std::to_string(c.balance));
        if (c.gems) {
            EXPECT_EQ(Wallet::RemoveGems(c.spend), c.paid);
        } else {
            Wallet::RemoveCoins(c.spend);
        }
        const int left = c.paid ? c.balance - c.spend : c.balance;
        EXPECT_EQ(c.gems ? Wallet::GetGems() : Wallet::GetCoins(), left);
        EXPECT_EQ(qb::Store::GetInt(c.gems ? "Gems" : "Wallet"), left);
        EXPECT_EQ(shown->text, std::to_string(left)) << "shown at once, never counted";
        const char* refusal =
            c.gems ? "<b>(Wallet)</b> Not enough gems." : "<b>(Wallet)</b> Not enough money in player wallet.";
        EXPECT_EQ(GameScene::LogCount(refusal), c.paid ? 0 : 1);
    }
}

// Coins advance the three earning achievements by the amount; gems advance none. A fresh install shows nothing.
TEST(WalletBalances, CoinsAdvanceTheEarningAchievementsGemsDoNot) {
    Data record;
    record.active.achievements = true;
    for (const char* name : {"My First Earnings!", "Getting Richer!", "I'm Rich!"}) {
        Achievement a;
        a.name = name;
        a.scoreToReach = 100000;
        a.saveScore = true;
        record.achievements.push_back(a);
    }
    GameScene s(quobble::test::CoreFixtures(record));
    qb::SceneObject* label = s.Build(nlohmann::json::parse(kCoinLabel));
    s.Frame();
    EXPECT_EQ(label->Get<qb::TextLabel>()->text, "0");
    EXPECT_EQ(label->Find("Gems")->Get<qb::TextLabel>()->text, "0");
    Wallet::AddGems(30, false);
    EXPECT_EQ(qb::Store::GetInt("Gems"), 30);
    EXPECT_EQ(qb::Store::GetInt("My First Earnings!"), 0);
    Wallet::AddCoins(100, false);
    for (const char* name : {"My First Earnings!", "Getting Richer!", "I'm Rich!"})
        EXPECT_EQ(qb::Store::GetInt(name), 100) << name;
    EXPECT_EQ(label->Get<qb::TextLabel>()->text, "100");
}

}  // namespace
