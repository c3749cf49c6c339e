#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "SilentAudio.h"
#include "anim/Clips.h"
#include "audio/Audio.h"
#include "economy/Rewards.h"
#include "economy/Tools.h"
#include "economy/Wallet.h"
#include "engine/Engine.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

using namespace quobble;

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

constexpr const char* kReward = "Audio/Reward.wav";

// The tracker, the pop-up and the main menu's marks, as one scene load holds them.
const char* kScene = R"([
  {"name": "Start", "components": [{"type": "Tools"}]},
  {"name": "Menu", "components": [{"type": "MainMenu"}], "children": [
    {"name": "Achievements", "children": [{"name": "Mark", "components": [{"type": "Mark"},
      {"type": "Clips", "clips": [{"name": "MarkGrow", "length": 0.4}, {"name": "MarkShrink", "length": 0.4}]}]}]}]},
  {"name": "Achievement Unlocked", "components": [{"type": "AchievementUnlocked"},
    {"type": "Clips", "clips": [{"name": "ShowAchievementUnlocked", "length": 2,
      "events": [{"time": 2, "message": "ShowNext"}]}]}],
   "children": [
    {"name": "Badge", "components": [{"type": "Image", "sprite": "Frame.svg"}],
     "children": [{"name": "Image", "components": [{"type": "Image"}]}]},
    {"name": "Description", "components": [{"type": "TextLabel"}]}]}])";

Achievement Row(std::string name, int scoreToReach, bool saveScore, int stars = 1) {
    Achievement a;
    a.name = std::move(name);
    a.completed = "Badges/" + a.name + ".svg";
    a.stars = stars;
    a.scoreToReach = scoreToReach;
    a.saveScore = saveScore;
    return a;
}

Data Record(std::vector<Achievement> rows, bool switchedOn = true) {
    Data d;
    d.active.achievements = switchedOn;
    d.active.sounds = true;
    d.settings.showLogs = true;
    d.sounds.reward = kReward;
    d.sprites.achievementStars = {"Stars/One.svg", "Stars/Two.svg", "Stars/Three.svg"};
    d.achievements = std::move(rows);
    return d;
}

// The game with the tracker in it; Load() is a scene load (every object afresh, the statics and the store kept).
class Tracker {
public:
    explicit Tracker(Data record) : s(CoreFixtures(std::move(record))) {
        auto audio = std::make_unique<qb::SilentAudio>();
        sounds = audio.get();
        qb::Audio::SetBackend(std::move(audio));
        Load();
    }
    ~Tracker() { qb::Audio::SetBackend(nullptr); }

    void Load() {
        s.engine().Adopt(std::make_unique<qb::Scene>("Test"));
        s.AddRoots(nlohmann::json::parse(kScene));
        s.Frame();
    }
    // How often the pop-up was shown: each showing plays the reward sound.
    int Shown() const {
        int n = 0;
        for (const auto& p : sounds->played())
            if (p.path == kReward) ++n;
        return n;
    }
    qb::SceneObject* Popup() { return s.Find("Achievement Unlocked"); }
    std::string Description() { return Popup()->Find("Description")->Get<qb::TextLabel>()->text; }
    std::string Badge(const char* path) { return Popup()->Find(path)->Get<qb::Image>()->sprite(); }

    GameScene s;
    qb::SilentAudio* sounds = nullptr;
};

// Progress is stored as the rules say; the pop-up, the mark and the log line come once, in the call that carries
// the stored progress to the target or past it.
TEST(AchievementProgress, AnnouncedOnceWhenTheStoredProgressReachesOrPassesTheTarget) {
    struct Case {
        const char* what;
        bool saveScore;
        int storedBefore;
        std::vector<int> steps;
        std::vector<int> stored;  // after each step
        std::vector<int> shown;   // pop-ups so far, after each step
    };
    const Case cases[] = {
        {"adds up, lands on the target", true, 0, {1, 1, 1, 1}, {1, 2, 3, 3}, {0, 0, 1, 1}},
        {"adds up, jumps past the target", true, 2, {5, 1}, {7, 7}, {1, 1}},
        {"run's best, jumps past the target", false, 0, {5, 1}, {5, 5}, {1, 1}},
        {"run's best, below an earlier run's", false, 2, {1, 1, 1, 1}, {2, 2, 3, 3}, {0, 0, 1, 1}},
        {"nothing added", true, 0, {0}, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tracker t(Record({Row("Hop!", 3, c.saveScore)}));
        qb::Store::SetInt("Hop!", c.storedBefore);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Tools::AchievementIncrease("Hop!", c.steps[i]);
            EXPECT_EQ(qb::Store::GetInt("Hop!"), c.stored[i]) << "step " << i;
            EXPECT_EQ(t.Shown(), c.shown[i]) << "step " << i;
            t.s.Run(2.5);  // the pop-up has gone again
        }
        const int reached = c.shown.back();
        EXPECT_EQ(GameScene::LogCount("<b>(Achievements)</b> Achievement: \"Hop!\" completed"), reached);
        EXPECT_EQ(qb::Store::GetInt("AchievementsMark"), reached);
    }
}

// "saveScore" true adds up over every scene load; false keeps the best count reached within one load.
TEST(AchievementProgress, StoredAcrossSceneLoads) {
    struct Case {
        bool saveScore;
        std::vector<std::vector<int>> stored;  // per load, after each +1
    };
    const Case cases[] = {
        {false, {{1, 2, 3, 4}, {4, 4, 4}, {4, 4, 4, 4, 5, 6}}},
        {true, {{1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10, 10, 10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveScore ? "adds up" : "best of a load");
        Tracker t(Record({Row("Ride!", 10, c.saveScore)}));
        for (size_t load = 0; load < c.stored.size(); ++load) {
            if (load > 0) t.Load();
            for (size_t i = 0; i < c.stored[load].size(); ++i) {
                Tools::AchievementIncrease("Ride!");
                EXPECT_EQ(qb::Store::GetInt("Ride!"), c.stored[load][i]) << "load " << load << " step " << i;
            }
        }
        EXPECT_EQ(t.Shown(), c.saveScore ? 1 : 0);
    }
}

TEST(AchievementProgress, NothingIsStoredOrShownWithTheSwitchOff) {
    Tracker t(Record({Row("Hop!", 1, true), Row("Rich!", 5, false)}, false));
    Tools::AchievementIncrease("Hop!");
    Tools::AchievementIncrease("Rich!", 10);
    Wallet::AddCoins(10, false);
    EXPECT_FALSE(qb::Store::Dump().contains("Hop!"));
    EXPECT_FALSE(qb::Store::Dump().contains("Rich!"));
    EXPECT_EQ(t.Shown(), 0);
}

// A name that no row carries changes nothing.
TEST(AchievementProgress, ANameWithoutARowDoesNothing) {
    Tracker t(Record({Row("Hop!", 1, true)}));
    Tools::AchievementIncrease("Hop");
    Tools::AchievementIncrease("hop!");
    EXPECT_EQ(qb::Store::Dump(), nlohmann::json::object());
    EXPECT_EQ(t.Shown(), 0);
}

// The badge is the star frame of the row's star count with the row's completed picture in it, under the name.
TEST(AchievementPopup, ShowsTheStarFrameThePictureAndTheName) {
    struct Case {
        int stars;
        const char* frame;
    };
    const Case cases[] = {
        {1, "Stars/One.svg"}, {2, "Stars/Two.svg"}, {3, "Stars/Three.svg"}, {0, "Frame.svg"}, {4, "Frame.svg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Tracker t(Record({Row("Boost!", 1, true, c.stars)}));
        Tools::AchievementIncrease("Boost!");
        EXPECT_EQ(t.Badge("Badge"), c.frame);
        EXPECT_EQ(t.Badge("Badge/Image"), "Badges/Boost!.svg");
        EXPECT_EQ(t.Description(), "Boost!");
        EXPECT_EQ(t.Popup()->Get<qb::Clips>()->currentClip(), "ShowAchievementUnlocked");
        EXPECT_TRUE(t.Popup()->Get<qb::Clips>()->IsPlaying());
        EXPECT_EQ(t.s.Find("Menu/Achievements/Mark")->Get<qb::Clips>()->currentClip(), "MarkGrow");
        const bool odd = c.stars < 1 || c.stars > 3;
        EXPECT_EQ(GameScene::LogCount("Warning: Achievement \"Boost!\" has " + std::to_string(c.stars) +
                                      " stars; its badge keeps the frame it had"),
                  odd ? 1 : 0);
    }
}

// One large coin gain reaches several earning achievements at once: each gets its own turn on the pop-up.
TEST(AchievementPopup, AchievementsReachedTogetherShowOneAfterTheOther) {
    Tracker t(Record(
        {Row("My First Earnings!", 10, true), Row("Getting Richer!", 1000, true), Row("I'm Rich!", 10000, true)}));
    Wallet::AddCoins(1000, false);
    EXPECT_EQ(qb::Store::GetInt("My First Earnings!"), 1000);
    EXPECT_EQ(qb::Store::GetInt("Getting Richer!"), 1000);
    EXPECT_EQ(qb::Store::GetInt("I'm Rich!"), 1000);
    EXPECT_EQ(t.Description(), "My First Earnings!");
    EXPECT_EQ(t.Shown(), 1);
    t.s.Run(1.9);
    EXPECT_EQ(t.Description(), "My First Earnings!");
    t.s.Run(0.2);
    EXPECT_EQ(t.Description(), "Getting Richer!");
    EXPECT_EQ(t.Shown(), 2);
    t.s.Run(3);
    EXPECT_EQ(t.Shown(), 2);
    EXPECT_FALSE(t.Popup()->Get<qb::Clips>()->IsPlaying());
}

// A reward pop-up's title sits where the pop-up comes in: what is reached while a reward is on offer (the gift's
// achievements, the coins it pays) waits until the reward is collected and then shows at once, in the menu, each but
// the last briefly when the pop-up has a brief clip.
TEST(AchievementPopup, WaitsForAnOpenRewardAndThenShowsWhatWaitsBriefly) {
    for (bool brief : {true, false}) {
        SCOPED_TRACE(brief ? "with a brief clip" : "without one");
        Tracker t(Record({Row("Gift Time!", 1, true), Row("My First Earnings!", 10, true)}));
        if (brief)
            t.Popup()->Get<qb::Clips>()->clips.push_back(
                qb::Clip::FromJson(nlohmann::json::parse(R"({"name": "ShowAchievementUnlockedBrief", "length": 1,
                                          "events": [{"time": 1, "message": "ShowNext"}]})"),
                                   "brief.json"));
        qb::SceneObject* reward = t.s.Add("Rewards");
        reward->Add<qb::Clips>();
        auto* panel = reward->Add<MenuState>();
        t.s.Frame();
        Rewards::rewardStates = panel;
        panel->Play("RewardGrow", true);
        Tools::AchievementIncrease("Gift Time!");
        Wallet::AddCoins(20, false);
        t.s.Run(3);
        EXPECT_EQ(t.Shown(), 0) << "nothing over the reward";
        panel->Play("RewardOnlyShrink", false);
        t.s.Frame();
        EXPECT_EQ(t.Shown(), 1);
        EXPECT_EQ(t.Description(), "Gift Time!");
        EXPECT_EQ(t.Popup()->Get<qb::Clips>()->currentClip(),
                  brief ? "ShowAchievementUnlockedBrief" : "ShowAchievementUnlocked");
        t.s.Run(brief ? 1.1 : 2.1);
        EXPECT_EQ(t.Shown(), 2);
        EXPECT_EQ(t.Description(), "My First Earnings!");
        EXPECT_EQ(t.Popup()->Get<qb::Clips>()->currentClip(), "ShowAchievementUnlocked") << "the last one in full";
        Rewards::rewardStates = nullptr;
    }
}

// What was reached in the menu and still waits when a run takes the screen is not shown over the run.
TEST(AchievementPopup, WhatWaitsInTheMenuIsNotShownOverTheRun) {
    Tracker t(Record({Row("Gift Time!", 1, true), Row("My First Earnings!", 10, true)}));
    qb::SceneObject* menu = t.s.Add("Menu Screen");
    qb::SceneObject* game = t.s.Add("Game Screen");
    game->SetActive(false);
    ScreenChanger screens;
    screens.menu = menu;
    screens.game = game;
    ScreenChanger::instance = &screens;
    Tools::AchievementIncrease("Gift Time!");
    Wallet::AddCoins(20, false);
    EXPECT_EQ(t.Shown(), 1);
    EXPECT_EQ(t.Description(), "Gift Time!");
    menu->SetActive(false);
    game->SetActive(true);
    t.s.Run(5);
    EXPECT_EQ(t.Shown(), 1);
    EXPECT_EQ(t.Description(), "Gift Time!");
    ScreenChanger::instance = nullptr;
}

}  // namespace
