#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "anim/Clips.h"
#include "base/Random.h"
#include "core/Highscore.h"
#include "core/Score.h"
#include "device/AdNetwork.h"
#include "economy/DeadMenu.h"
#include "economy/Tools.h"
#include "net/Network.h"
#include "scene/SceneObject.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/StartMenu.h"
#include "widgets/Button.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::GameScene;
using quobble::test::GameSceneSetup;

// The menu and the end screen as the main scene holds them: the end screen's dead menu is off until a run ends.
const char* kMenuAndEnd = R"({"name": "Screens", "children": [
  {"name": "Menu", "components": [{"type": "MainMenu", "dead": "End"}]},
  {"name": "End", "active": false, "components": [{"type": "End", "deadMenu": "End"}, {"type": "DeadMenu"}]}]})";

// Every end screen counts from the stored count, whichever launch or scene load stored it; the third returns to 0.
TEST(DeadMenuDeaths, EveryEndScreenCountsOnFromTheStoredCount) {
    struct Case {
        int stored;
        int after;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        GameScene s;
        qb::Store::SetInt("Deaths", c.stored);
        qb::SceneObject* root = s.Build(nlohmann::json::parse(kMenuAndEnd));
        s.Frame();
        qb::SceneObject* end = root->Find("End");
        EXPECT_EQ(end->Get<DeadMenu>()->deaths, c.stored) << "the menu copies the stored count";
        end->SetActive(true);
        s.Frame();
        EXPECT_EQ(qb::Store::GetInt("Deaths"), c.after) << "stored " << c.stored;
        EXPECT_EQ(end->Get<DeadMenu>()->deaths, c.after) << "stored " << c.stored;
    }
}

// An ad network whose rewarded video pays when the test says it has played to its end, and which counts the
// interstitials it shows.
class TestVideo : public qb::RewardedVideo {
public:
    void LoadAd(const qb::AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override { ++shown; }
    void Finish() {
        if (onAdRewarded) onAdRewarded("coins", 1);
    }
    int shown = 0;
};
class TestInterstitial : public qb::InterstitialAd {
public:
    explicit TestInterstitial(int* shown) : shown_(shown) {}
    void LoadAd(const qb::AdRequest&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override { ++*shown_; }

private:
    int* shown_;
};
class TestNetwork : public qb::AdNetwork {
public:
    void Initialize(const std::string&) override {}
    void Initialize(std::function<void(bool)>) override {}
    std::shared_ptr<qb::BannerView> CreateBanner(const std::string&) override { return nullptr; }
    std::shared_ptr<qb::InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_shared<TestInterstitial>(&interstitials);
    }
    qb::RewardedVideo& rewardedVideo() override { return video; }
    TestVideo video;
    int interstitials = 0;
};

struct Bonus {
    int bonusChance = 1;
    int coinsToGetBonus = 50;
};

Data EndRecord(Bonus bonus = {}) {
    Data d;
    d.bonus.bonusChance = bonus.bonusChance;
    d.bonus.coinsToGetBonus = bonus.coinsToGetBonus;
    d.advertisements.adVideoReward = true;
    d.challenges.resize(2);
    d.challenges[1].name = "Great Driver!";
    d.challenges[1].score = 50;
    return d;
}

// The shipped end screen under a run: the wallet's label, the screen changer and the run, on the shipped
// resources and a test ad network. The run earned `earned` coins on top of the 100 it began with.
class EndScreen {
public:
    explicit EndScreen(int earned, Data record = EndRecord())
        : s(GameSceneSetup{QUOBBLE_RESOURCES_DIR, 1, std::move(record)}) {
        auto net = std::make_unique<TestNetwork>();
        network = net.get();
        qb::AdNetwork::Set(std::move(net));
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        AdMob::RequestAd(1);
        AdMob::RequestAd(2);
        qb::Store::SetInt("Wallet", 100 + earned);
        MainMenu::startCoins = 100;
        s.AddRoots(nlohmann::json::parse(R"([
          {"name": "Coins", "components": [{"type": "TextLabel"}, {"type": "Wallet"},
            {"type": "Clips", "clips": [{"name": "StartAddCoins", "length": 0.2}, {"name": "StopAddCoins", "length": 0.2}]}]},
          {"name": "ScreenChanger", "components": [{"type": "ScreenChanger"},
            {"type": "Clips", "clips": [{"name": "ToStart", "length": 0.1}, {"name": "ToMenu", "length": 0.5}]}]},
          {"name": "Game", "components": [{"type": "Game"}]},
          {"template": "Scenes/Quobble/End"}])"));
        s.Frame();
    }
    ~EndScreen() {
        qb::AdNetwork::Set(nullptr);
        qb::Network::SetReachability(qb::Reachability::NotReachable);
    }
    // The run ends: the end screen shows and starts.
    void Show() {
        End()->SetActive(true);
        s.Frame();
    }
    qb::SceneObject* End() { return s.Find("End"); }
    std::string Text(const std::string& path) { return End()->Find(path)->Get<qb::TextLabel>()->text; }
    void Tap(const std::string& path) { End()->Find(path)->Get<qb::Button>()->Click(); }
    bool BonusOpen() { return End()->Find("Bonus Panel")->Get<MenuState>()->isOpen(); }
    bool DeadMenuOpen() { return End()->Find("Window/Restart")->activeSelf(); }

    GameScene s;
    TestNetwork* network = nullptr;
};

const char* kCoins = "Window/Coins/Label";
const char* kOffer = "Bonus Panel/Window/Offer/Reward";

// The bonus is offered when the draw is 0 (one in bonusChance, never with 0) and the run earned enough; otherwise the
// coins are shown and the dead menu opens at once.
TEST(EndBonus, OfferedOnADrawOfZeroWhenTheRunEarnedEnough) {
    struct Case {
        int earned;
        Bonus bonus;
        bool offered;
    };
    const Case cases[] = {
        {40, {1, 50}, false}, {50, {1, 50}, true}, {51, {1, 50}, true}, {80, {0, 50}, false}, {0, {1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("earned " + std::to_string(c.earned) + ", chance " + std::to_string(c.bonus.bonusChance));
        EndScreen e(c.earned, EndRecord(c.bonus));
        e.Show();
        e.s.Run(1);
        EXPECT_EQ(e.BonusOpen(), c.offered);
        EXPECT_EQ(e.DeadMenuOpen(), !c.offered);
        EXPECT_EQ(qb::Store::GetInt("Deaths"), c.offered ? 0 : 1) << "the dead menu counts the death when it opens";
        if (c.offered) {
            EXPECT_EQ(e.Text(kOffer), "<color=white>GET</color> <color=#CD853F>" + std::to_string(c.earned) +
                                          "*2 = </color>" + std::to_string(2 * c.earned));
            EXPECT_EQ(e.Text(kCoins), "") << "the coins label waits for the answer";
        } else {
            EXPECT_EQ(e.Text(kCoins), "<color=white>Got:</color> " + std::to_string(c.earned));
        }
    }
}

// One in three: over many runs the offer comes about a third of the time, from the game's random numbers.
TEST(EndBonus, ADrawOfOneInBonusChance) {
    int offered = 0;
    for (int run = 0; run < 90; ++run) {
        qb::Random::Seed(run);
        EndScreen e(60, EndRecord({3, 50}));
        qb::Random::Seed(run);
        e.Show();
        offered += e.BonusOpen();
    }
    EXPECT_GT(offered, 15);
    EXPECT_LT(offered, 45);
}

// A video watched to its end doubles the coins: the label, the wallet, the dead menu and the closed panel.
TEST(EndBonus, AWatchedVideoPaysTheCoinsAgain) {
    EndScreen e(50);
    e.Show();
    const int before = qb::Store::GetInt("Wallet");
    e.Tap("Bonus Panel/Window/CollectBonus");
    EXPECT_EQ(e.network->video.shown, 1);
    e.s.Run(2.5);
    EXPECT_TRUE(e.BonusOpen()) << "no pay before the video has played";
    EXPECT_EQ(qb::Store::GetInt("Wallet"), before);
    e.network->video.Finish();
    e.s.Run(1.05);
    EXPECT_EQ(e.Text(kCoins), "<color=white>Got:</color> 100");
    EXPECT_EQ(qb::Store::GetInt("Wallet"), before + 50);
    EXPECT_EQ(e.s.Find("Coins")->Get<qb::Clips>()->currentClip(), "StartAddCoins") << "the wallet counts up";
    EXPECT_FALSE(e.BonusOpen());
    EXPECT_EQ(e.End()->Find("Bonus Panel")->Get<qb::Clips>()->currentClip(), "MenuShrink");
    EXPECT_EQ(e.End()->Get<qb::Clips>()->currentClip(), "MenuGrow");
    EXPECT_FALSE(AdMob::adIsFinished);
    EXPECT_FALSE(BuiltinAds::adIsFinished);
    // "Deaths" is set to 0 and the dead menu then stores its own count on top: 0 + 1.
    EXPECT_EQ(qb::Store::GetInt("Deaths"), 1);
    // Later taps, later videos: nothing more.
    e.Tap("Bonus Panel/Window/CollectBonus");
    e.network->video.Finish();
    e.s.Run(3);
    EXPECT_EQ(qb::Store::GetInt("Wallet"), before + 50);
    EXPECT_EQ(e.network->video.shown, 1);
}

// A video closed before its end pays nothing and the offer stays; declining closes it, shows the coins and opens the
// dead menu, and a video that ends after that pays nothing either.
TEST(EndBonus, ASkippedVideoPaysNothingAndDecliningGoesOn) {
    EndScreen e(50);
    e.Show();
    const int before = qb::Store::GetInt("Wallet");
    e.Tap("Bonus Panel/Window/CollectBonus");
    e.s.Run(6);
    EXPECT_TRUE(e.BonusOpen());
    EXPECT_FALSE(e.DeadMenuOpen());
    EXPECT_EQ(e.Text(kCoins), "");
    e.Tap("Bonus Panel/Window/Decline");
    e.s.Run(0.5);
    EXPECT_FALSE(e.BonusOpen());
    EXPECT_TRUE(e.DeadMenuOpen());
    EXPECT_EQ(e.Text(kCoins), "<color=white>Got:</color> 50");
    e.network->video.Finish();
    e.s.Run(2);
    EXPECT_EQ(qb::Store::GetInt("Wallet"), before);
    EXPECT_EQ(e.Text(kCoins), "<color=white>Got:</color> 50");
    EXPECT_EQ(qb::Store::GetInt("Deaths"), 1);
}

// The end screen marks a best score this run set, against the best stored before it; never in a challenge run.
TEST(EndScreenScores, ANewBestIsMarked) {
    struct Case {
        int storedBest, score;
        bool challenge, marked;
    };
    const Case cases[] = {{4, 10, false, true}, {10, 10, false, false}, {10, 4, false, false},
                          {0, 1, false, true},  {0, 0, false, false},   {4, 10, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedBest) + " then " + std::to_string(c.score) + (c.challenge ? " c" : ""));
        EndScreen e(0);
        qb::Store::SetInt("Highscore", c.storedBest);
        Score::score = c.score;
        Highscore::highscore = std::max(c.storedBest, c.score);
        Tools::challengeMode = c.challenge;
        Tools::challengeNumber = 1;
        e.Show();
        e.s.Run(1.2);
        qb::SceneObject* mark = e.End()->Find("Window/New Best");
        EXPECT_EQ(mark->activeSelf(), c.marked);
        if (c.marked) {
            EXPECT_NEAR(mark->localScale.x, 1, 1e-3) << "grown in";
        }
        if (!c.challenge) {
            EXPECT_EQ(e.Text("Window/Score"), std::to_string(c.score));
            EXPECT_EQ(e.Text("Window/Best"), "Best: " + std::to_string(std::max(c.storedBest, c.score)));
        }
    }
}

// A challenge run shows its count and target, and never saves or submits a best score.
TEST(EndScreenScores, AChallengeRunShowsItsCountAndSavesNoBest) {
    EndScreen e(0);
    qb::Store::SetInt("Highscore", 20);
    Score::score = 70;
    Score::newHighscore = true;
    Highscore::highscore = 70;
    Tools::challengeMode = true;
    Tools::challengeNumber = 1;
    Tools::challengeScore = 37;
    e.Show();
    EXPECT_EQ(e.Text("Window/Score"), "37");
    EXPECT_EQ(e.Text("Window/Best"), "Reach: 50");
    EXPECT_EQ(qb::Store::GetInt("Highscore"), 20);
}

// Every third end screen asks for a full-screen advert, counted across launches through "Deaths".
TEST(DeadMenuDeaths, EveryThirdEndScreenShowsAnInterstitial) {
    struct Case {
        int stored, shown;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
        EndScreen e(0);
        qb::Store::SetInt("Deaths", c.stored);
        e.End()->Get<DeadMenu>()->deaths = c.stored;
        e.Show();
        EXPECT_EQ(e.network->interstitials, c.shown) << "stored " << c.stored;
    }
}

// The dead menu's controls: "Restart" runs again from a reload that resumes the game, "Menu" reloads into the menu.
TEST(DeadMenuControls, RestartAndMenuReloadTheScene) {
    for (const char* control : {"Window/Restart", "Window/Menu"}) {
        SCOPED_TRACE(control);
        EndScreen e(0);
        StartMenu::restarted = std::string(control) == "Window/Menu";
        e.Show();
        e.s.Run(0.6);
        e.Tap(control);
        EXPECT_EQ(StartMenu::restarted, std::string(control) == "Window/Restart");
        EXPECT_EQ(GameScene::LogCount("Screen transition: ToMenu"), 1);
    }
}

}  // namespace
