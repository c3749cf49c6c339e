#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene.h"
#include "anim/Clips.h"
#include "core/Game.h"
#include "core/Highscore.h"
#include "core/Pause.h"
#include "core/Score.h"
#include "economy/Tools.h"
#include "input/Input.h"
#include "net/Network.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "time/Time.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "ui/SettingsMenu.h"
#include "ui/StartMenu.h"
#include "widgets/TextLabel.h"
#include "world/SpawnTraffic.h"

using namespace quobble;

// Counts the starts of the "ToEnd" transition in the fixture (its clip calls CountEnd at time 0).
class EndCounter : public qb::Component {
    QB_COMPONENT(EndCounter)
public:
    // Being static, the count outlives a scene, so GameScreen sets it back to 0 for each new one.
    static inline int ends = 0;
    // The clip finds the method by this string, so the name here and in the fixture have to change
    // together.
    static void Describe(qb::Schema<EndCounter>& s) { s.Message("CountEnd", &EndCounter::CountEnd); }
    void CountEnd() { ++ends; }
};
QB_REGISTER(EndCounter);

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

Data WithContinueChance(int chance) {
    Data record;
    record.bonus.continueChance = chance;
    return record;
}

// The game screen of the fixture, started.
struct GameScreen {
    // The frame lets the fixture's components start before StartGame is called on the registered
    // Game.
    explicit GameScreen(GameScene& s) : root(s.BuildFixture("RunUi.json")) {
        EndCounter::ends = 0;
        s.Frame();
        Game::instance->StartGame();
    }
    // These lookups use the result directly, so each name has to exist in RunUi.json with the
    // component asked for.
    bool offerOpen() const { return root->Find("Continue Panel")->Get<MenuState>()->isOpen(); }
    std::string count() const { return root->Find("Count")->Get<qb::TextLabel>()->text; }
    std::string label(const char* name) const { return root->Find(name)->Get<qb::TextLabel>()->text; }
    // Points into the scene of the GameScene passed in, so it may be used only while that lives.
    // The tests declare the scene first for this reason.
    qb::SceneObject* root;
};

TEST(GameDeath, OffersAContinueOnlyOnAWinningDrawOfTheFirstDeath) {
    struct Case {
        const char* what;
        int chance;
        bool firstDeath;
        bool offer;
        int ends;
        bool firstDeathAfter;
    };
    // The third row shows the re-arming: it starts with firstDeath false, as after a continue, and
    // the end of the run sets it back to true. With 1000000 a winning draw is so rare that the row
    // counts as a loss.
    const std::vector<Case> cases = {
        {"chance 0 ends at once", 0, true, false, 1, true},
        {"chance 1 always offers on the first death", 1, true, true, 0, true},
        {"after a continue the next death ends and re-arms", 1, false, false, 1, true},
        {"a failed draw ends and leaves the first death", 1000000, true, false, 1, true},
    };
    for (const Case& c : cases) {
        GameScene s(CoreFixtures(WithContinueChance(c.chance)));
        GameScreen run(s);
        Game::firstDeath = c.firstDeath;
        Game::Dead();
        // The counting event sits at time 0 of the clip, so one frame is enough to see a
        // transition that has started.
        s.Frame();
        EXPECT_EQ(run.offerOpen(), c.offer) << c.what;
        EXPECT_EQ(EndCounter::ends, c.ends) << c.what;
        EXPECT_EQ(Game::firstDeath, c.firstDeathAfter) << c.what;
        EXPECT_EQ(run.count(), c.offer ? "10" : "") << c.what;
    }
}

// One crash, one death: a second report in the same step, or a contact with the wreck later, changes nothing, on
// the first death (one offer, one countdown) as after a continue (one end, no offer beside it).
TEST(GameDeath, IsHandledOncePerRun) {
    struct Case {
        const char* what;
        bool firstDeath;
        bool throughTheVehicle;  // PlayerController::Crash, else Game::Dead
        bool offer;
        int ends;
    };
    const std::vector<Case> cases = {
        {"first death, two contacts", true, true, true, 0},
        {"first death, two reports", true, false, true, 0},
        {"after a continue, two contacts", false, true, false, 1},
        {"after a continue, two reports", false, false, false, 1},
    };
    for (const Case& c : cases) {
        // A chance of 1 makes each draw win, so a second offer could not stay hidden behind a lost
        // draw.
        GameScene s(CoreFixtures(WithContinueChance(1)));
        GameScreen run(s);
        if (c.throughTheVehicle) s.AddLiveVehicle();
        Game::firstDeath = c.firstDeath;
        auto report = [&] { c.throughTheVehicle ? PlayerController::Crash() : Game::Dead(); };
        report();
        // A repeated death would show up as an extra routine, such as a second countdown, before
        // it changed anything on screen.
        const int routines = s.scene().routineCount();
        report();
        EXPECT_EQ(s.scene().routineCount(), routines) << c.what;
        s.Run(0.5);
        EXPECT_EQ(run.offerOpen(), c.offer) << c.what;
        EXPECT_EQ(EndCounter::ends, c.ends) << c.what;
        report();
        // Together with the first half second this passes the 10 second countdown. The offered
        // cases go from no end to one, while the cases that ended at once have to stay at one.
        s.Run(11);
        EXPECT_EQ(EndCounter::ends, 1) << c.what;
        EXPECT_TRUE(Game::firstDeath) << c.what;
    }
}

TEST(GameDeath, ACompletedChallengeNeitherOffersNorEnds) {
    Data record = WithContinueChance(1);
    // Two rows make challengeNumber 1 a valid index. The chance of 1 means that an ordinary death
    // here would have opened the offer.
    record.challenges.resize(2);
    GameScene s(CoreFixtures(record));
    GameScreen run(s);
    Tools::challengeMode = true;
    Tools::completed = true;
    Tools::challengeNumber = 1;
    Game::Dead();
    s.Frame();
    EXPECT_FALSE(run.offerOpen());
    EXPECT_EQ(EndCounter::ends, 0);
    EXPECT_TRUE(Game::firstDeath);
}

TEST(GameCountdown, EndsTheRunExactlyOnceTenSecondsAfterTheOffer) {
    GameScene s(CoreFixtures(WithContinueChance(1)));
    GameScreen run(s);
    qb::SceneObject* heart = run.root->Find("Heart");
    const double opened = qb::Time::time;
    Game::Dead();
    // The offer opens within the call to Dead itself, without waiting for a frame.
    ASSERT_TRUE(run.offerOpen());

    struct Sample {
        double at;
        const char* shown;
        int ends;
        float heartHeight;
    };
    // The count is 10 minus the whole seconds gone, so 4.5 s shows 6, and it stays at "1" through
    // the last second without showing 0. The heart's height is 1 - t / 10, which gives 0.55 at 4.5
    // s. The samples at 9.95 and 10.05 close in on the moment of the end, and the one at 15 shows
    // that it does not come twice.
    const std::vector<Sample> samples = {
        {0.5, "10", 0, 0.95f},  {4.5, "6", 0, 0.55f}, {9.0, "1", 0, 0.1f},
        {9.95, "1", 0, 0.005f}, {10.05, "1", 1, 0},   {15, "1", 1, 0},
    };
    for (const Sample& x : samples) {
        // The small margin absorbs the rounding of many added frame times, which could otherwise
        // cost one frame too many.
        while (qb::Time::time - opened < x.at - 1e-6)
            s.Frame();
        EXPECT_EQ(run.count(), x.shown) << "at " << x.at;
        EXPECT_EQ(EndCounter::ends, x.ends) << "at " << x.at;
        EXPECT_NEAR(heart->localScale.y, x.heartHeight, 0.02) << "at " << x.at;
        EXPECT_FLOAT_EQ(heart->localScale.x, 1) << "at " << x.at;
    }
}

TEST(GameContinue, StopsTheCountdownAndRestartsOnceAVideoFinishes) {
    Data record = WithContinueChance(1);
    record.advertisements.adVideoReward = true;
    record.active.adMob = true;
    GameScene s(CoreFixtures(record));
    GameScreen run(s);
    // A loaded video on the network, which the test then reports finished.
    struct LoadedVideo : qb::RewardedVideo {
        void LoadAd(const qb::AdRequest&, const std::string&) override {}
        bool IsLoaded() const override { return true; }
        void Show() override {}
    } video;
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    qb::Store::SetInt("RewardedVideoType", 1);
    AdMob::rewardBasedVideo = &video;
    Game::Dead();
    s.Run(2.5);
    ASSERT_EQ(run.count(), "8");

    Game::instance->ContinueGame();
    s.Run(3);
    EXPECT_EQ(run.count(), "8");
    EXPECT_FALSE(StartMenu::restarted);

    AdMob::adIsFinished = true;
    s.Run(1.1);
    EXPECT_FALSE(Game::firstDeath);
    EXPECT_TRUE(Game::continueGame);
    EXPECT_TRUE(StartMenu::restarted);
    EXPECT_TRUE(SpawnTraffic::fullSpawning);
    EXPECT_FALSE(AdMob::adIsFinished);
    EXPECT_FALSE(BuiltinAds::adIsFinished);
    EXPECT_EQ(ScreenChanger::anim->currentClip(), "ToMenu");
    s.Run(12);
    EXPECT_EQ(EndCounter::ends, 0);
    AdMob::rewardBasedVideo = nullptr;
}

// Between the countdown's end and the end screen the offer is still on screen, but the run is over: a tap on it
// neither asks for a video nor waits for one.
TEST(GameContinue, TheOfferTakesNoTapOnceTheRunHasEnded) {
    Data record = WithContinueChance(1);
    record.advertisements.adVideoReward = true;
    record.active.adMob = true;
    GameScene s(CoreFixtures(record));
    GameScreen run(s);
    Game::Dead();
    // Stops on the very frame in which the end is counted, because the panel may close soon after.
    // The limit of 15 s of frames keeps a run that never ends from hanging the test.
    for (int frame = 0; frame < 60 * 15 && EndCounter::ends == 0; ++frame)
        s.Frame();
    ASSERT_EQ(EndCounter::ends, 1);
    ASSERT_TRUE(run.offerOpen());
    const int routines = s.scene().routineCount();
    Game::instance->ContinueGame();
    // The stored type staying 0 and the unchanged routine count are the two signs that no video
    // was asked for and none is awaited.
    EXPECT_EQ(qb::Store::GetInt("RewardedVideoType"), 0);
    EXPECT_EQ(s.scene().routineCount(), routines);
    // A video that finishes late must not bring the ended run back either.
    AdMob::adIsFinished = true;
    s.Run(2);
    EXPECT_FALSE(StartMenu::restarted);
    EXPECT_TRUE(Game::firstDeath);
    EXPECT_EQ(ScreenChanger::anim->currentClip(), "ToEnd");
}

TEST(GameRegistration, KeepsTheFirstGameOfTheScene) {
    GameScene s;
    qb::SceneObject* first = s.Add("Game 1");
    Game* game = first->Add<Game>();
    qb::SceneObject* second = s.Add("Game 2");
    second->Add<Game>();
    // The duplicate is marked during Add, but its pointer is read only before the next frame.
    // After that the object is looked up by name instead.
    EXPECT_TRUE(second->IsDestroyed());
    s.Frame();
    EXPECT_EQ(Game::instance, game);
    EXPECT_EQ(s.scene().Root("Game 2"), nullptr);
}

TEST(PauseKey, PausesOnceFromEscapeOrBackspace) {
    for (qb::Key key : {qb::Key::Escape, qb::Key::Backspace}) {
        GameScene s;
        GameScreen run(s);
        s.AddLiveVehicle();
        s.Key(key);
        EXPECT_TRUE(Pause::pauseGame);
        EXPECT_TRUE(Pause::instance->pauseActive);
        EXPECT_TRUE(PlayerController::stopPlayer);
        EXPECT_TRUE(run.root->Find("Pause Panel")->Get<MenuState>()->isOpen());
        // A second press while the panel is open does nothing more.
        PlayerController::stopPlayer = false;
        // stopPlayer was cleared by hand as a marker: if this press were handled like the first,
        // it would turn true again.
        s.Key(key);
        EXPECT_FALSE(PlayerController::stopPlayer);
        Pause::instance->ResumeGame();
        EXPECT_FALSE(Pause::pauseGame);
        EXPECT_FALSE(run.root->Find("Pause Panel")->Get<MenuState>()->isOpen());
    }
}

// After the crash the back key does nothing (what the crash brought up, the offer or the end transition, is on top);
// a pause taken all the same ends on a still wreck.
TEST(PauseKey, ResumingDuringTheContinueOfferLeavesTheCrashedVehicleStill) {
    GameScene s;
    GameScreen run(s);
    s.AddLiveVehicle();
    PlayerController::Crash();
    s.Key(qb::Key::Escape);
    EXPECT_FALSE(Pause::pauseGame);
    Pause::instance->PauseGame();
    ASSERT_TRUE(Pause::pauseGame);
    Pause::instance->ResumeGame();
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_EQ(PlayerController::staticSpeed, 0);
}

// The transitions into the game enable the controls at their end ("ToGame", and "ToResume" after a reload); a pause
// taken before then holds until it is resumed.
TEST(PauseKey, EnablingTheControlsKeepsAPause) {
    GameScene s;
    GameScreen run(s);
    qb::SceneObject* car = s.BuildFixture("Vehicle.json", s.AddRoad());
    s.Frame();
    Pause* pause = run.root->Find("Pause")->Get<Pause>();
    pause->PauseGame();
    PlayerController::EnableControls();
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_EQ(PlayerController::staticSpeed, 0);
    // A moving vehicle scores its first point within the 1.6 s used below, so 4 s without one show
    // that it really stood still.
    s.Run(4);
    EXPECT_EQ(Score::score, 0);
    pause->ResumeGame();
    EXPECT_FALSE(PlayerController::stopPlayer);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, car->Get<PlayerController>()->speed);
    s.Run(1.6);
    EXPECT_EQ(Score::score, 1);
}

TEST(ScoreDisplay, CountsPapersAndFollowsTheBestScore) {
    GameScene s;
    GameScreen run(s);
    EXPECT_EQ(run.label("Score"), "0");
    EXPECT_EQ(run.label("Highscore"), "TOP: 0");
    Score::Increase();
    EXPECT_EQ(Score::score, 1);
    EXPECT_EQ(Highscore::highscore, 1);
    EXPECT_TRUE(Score::newHighscore);
    EXPECT_EQ(run.label("Score"), "1");
    EXPECT_EQ(run.label("Highscore"), "TOP: 1");
    // Kept in memory until the end menu saves it.
    EXPECT_EQ(qb::Store::GetInt("Highscore"), 0);
    Highscore::SaveHighscore();
    EXPECT_EQ(qb::Store::GetInt("Highscore"), 1);
}

TEST(ScoreDisplay, BelowTheStoredBestLeavesTheBestAlone) {
    GameScene s;
    // Has to be stored before GameScreen runs its first frame, because the best is read at scene
    // start.
    qb::Store::SetInt("Highscore", 5);
    GameScreen run(s);
    EXPECT_EQ(run.label("Highscore"), "TOP: 5");
    for (int i = 0; i < 5; ++i)
        Score::Increase();
    // Five points only equal the stored 5, and a tie is not a new best. The sixth point passes it
    // and sets the flag.
    EXPECT_EQ(Highscore::highscore, 5);
    EXPECT_FALSE(Score::newHighscore);
    Score::Increase();
    EXPECT_EQ(Highscore::GetHighscore(), 6);
    EXPECT_TRUE(Score::newHighscore);
}

TEST(ScoreDisplay, KeepsTheScoreOnlyAcrossAContinue) {
    struct Case {
        bool continued;
        const char* shown;
    };
    for (const Case& c : {Case{true, "7"}, Case{false, "0"}}) {
        GameScene s;
        // Set once the scene is built, then picked up or dropped when the Score component starts.
        Score::score = 7;
        Game::continueGame = c.continued;
        GameScreen run(s);
        EXPECT_EQ(run.label("Score"), c.shown);
        // The flag is used up at the start in both cases, so a later run does not inherit the
        // score by accident.
        EXPECT_FALSE(Game::continueGame);
    }
}

TEST(ScoreDisplay, ShowsTheChallengeCountAndTargetInAChallenge) {
    Data record;
    record.challenges.resize(3);
    record.challenges[1].name = "Late To Work!";
    record.challenges[1].score = 25;
    GameScene s(CoreFixtures(record));
    Tools::challengeMode = true;
    Tools::challengeNumber = 1;
    Tools::challengeScore = 3;
    GameScreen run(s);
    EXPECT_EQ(run.label("Score"), "3");
    EXPECT_EQ(run.label("Highscore"), "REACH: 25");
    Score::Increase();
    // In a challenge the label shows challengeScore, which Increase leaves at 3. The ordinary
    // score and best still go up behind it.
    EXPECT_EQ(run.label("Score"), "3");
    EXPECT_EQ(Score::score, 1);
    EXPECT_EQ(Highscore::highscore, 1);

    Score::ChangeColor();
    const qb::Color yellow{1, 0.92156863f, 0.015686275f, 1};
    EXPECT_EQ(run.root->Find("Score")->Get<qb::TextLabel>()->color, yellow);
}

}  // namespace

namespace {

// The best score sits on the start-up object and shows on a label of a screen that is not showing yet.
const char* kBestOnAHiddenScreen = R"({"name": "Scene", "children": [
  {"name": "Start", "components": [{"type": "Highscore", "highscoreUI": "Screen/Best"}]},
  {"name": "Screen", "active": false, "children": [
    {"name": "Score", "components": [{"type": "TextLabel"}, {"type": "Score"}]},
    {"name": "Best", "components": [{"type": "TextLabel"}]}]}]})";

TEST(ScoreDisplay, TheBestIsReadAtSceneStartAndNeverShowsBelowAContinuedScore) {
    struct Case {
        const char* what;
        bool continued;
        int stored;
        int best;
    };
    // The carried score is 15. A continued run shows the larger of it and the stored best, so 18
    // stays and 4 becomes 15; a new run drops the 15 altogether.
    const std::vector<Case> cases = {
        {"a new run", false, 18, 18},
        {"a continued run below the stored best", true, 18, 18},
        {"a continued run above the stored best", true, 4, 15},
    };
    for (const Case& c : cases) {
        GameScene s;
        qb::Store::SetInt("Highscore", c.stored);
        Score::score = 15;
        Game::continueGame = c.continued;
        qb::SceneObject* root = s.Build(nlohmann::json::parse(kBestOnAHiddenScreen));
        s.Frame();
        EXPECT_EQ(Highscore::highscore, c.stored) << c.what << ": read before the screen shows";
        qb::SceneObject* screen = root->Find("Screen");
        // Score sits on the hidden screen and starts only now, which is when a kept score can
        // raise the best.
        screen->SetActive(true);
        s.Frame();
        EXPECT_EQ(Highscore::highscore, c.best) << c.what;
        EXPECT_EQ(screen->Find("Best")->Get<qb::TextLabel>()->text, "TOP: " + std::to_string(c.best)) << c.what;
    }
}

}  // namespace
