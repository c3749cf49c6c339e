#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameScene.h"
#include "anim/Clips.h"
#include "core/Game.h"
#include "core/Pause.h"
#include "core/Score.h"
#include "input/Input.h"
#include "render/ParticleEffect.h"
#include "time/Time.h"
#include "ui/ScreenChanger.h"
#include "ui/SettingsMenu.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/View.h"
#include "world/Newspaper.h"
#include "world/SpawnTraffic.h"

using namespace quobble;

namespace {

using qb::Vec2;
using quobble::test::CoreFixtures;
using quobble::test::GameScene;

// The middle of a 1080 by 1920 screen. Travel is added to it with y growing upwards, so {0, 100}
// is a swipe up, towards lane 0.
constexpr Vec2 kCentre{540, 960};

// Reads the jump from the clip that is playing, which shows as soon as the input has been handled.
// PlayerController::isJumping is a separate flag, which the crash tests read only after 0.2 s have
// run.
bool Jumped(PlayerController* car) {
    return car->anim->IsPlaying("Jump");
}

// The lines appear in the log in this order (other lines may come between them).
void ExpectLoggedInOrder(const std::vector<std::string>& expected) {
    // Index of the next expected line, and also the number found so far. One pass over the log is
    // enough: with {a, b} expected and a log of a, x, b it goes 1, 1, 2. With a log of b, a it
    // stops at 1 and the message names b.
    size_t at = 0;
    for (const std::string& line : qb::Log::Lines())
        if (at < expected.size() && line == expected[at]) ++at;
    EXPECT_EQ(at, expected.size()) << "missing from the log: " << (at < expected.size() ? expected[at] : "");
}

// A swipe counts only when its travel is strictly longer than the drag distance, and the larger
// axis decides its direction. Horizontal wins a tie: {20, 20} jumps and leaves the lane alone. A
// swipe to the right jumps, one to the left does nothing, and up or down changes the lane.
TEST(PlayerSwipe, ActsOnlyOnSwipesLongerThanTheDragDistance) {
    // The screen is 1920 pixels high, so the drag distance is 19.
    struct Case {
        const char* what;
        Vec2 travel;
        int lane;
        bool jump;
    };
    const std::vector<Case> cases = {
        {"exactly the drag distance both ways", {19, 19}, 1, false},
        {"one pixel more to the right", {20, 0}, 1, true},
        {"equal travel up and right is horizontal", {20, 20}, 1, true},
        {"equal travel up and left is horizontal", {-20, 20}, 1, false},
        {"left", {-40, 0}, 1, false},
        {"up", {0, 20}, 0, false},
        {"down", {3, -60}, 2, false},
    };
    for (const Case& c : cases) {
        GameScene s;
        PlayerController* car = s.AddLiveVehicle();
        ASSERT_EQ(car->input.dragDistance, 19);
        s.Swipe(kCentre, c.travel);
        // The jump is checked before time runs on, the lane and the height after the move has had
        // time to finish.
        EXPECT_EQ(Jumped(car), c.jump) << c.what;
        s.Run(0.2);
        EXPECT_EQ(PlayerController::roadLane, c.lane) << c.what;
        // Lanes are 35 units apart around lane 1: lane 0 sits at 35, lane 1 at 0 and lane 2 at
        // -35.
        EXPECT_FLOAT_EQ(car->object()->localPosition.y, 35.0f * (1 - c.lane)) << c.what;
    }
}

// Lane 0 is the top and lane 2 the bottom. A move past either edge leaves the lane as it is
// instead of wrapping round or leaving the road.
TEST(PlayerSwipe, KeepsToTheThreeLanes) {
    struct Case {
        int startLane;
        Vec2 travel;
        int lane;
    };
    const std::vector<Case> cases = {
        {0, {0, 100}, 0}, {0, {0, -100}, 1}, {1, {0, 100}, 0}, {1, {0, -100}, 2}, {2, {0, -100}, 2}, {2, {0, 100}, 1},
    };
    for (const Case& c : cases) {
        GameScene s;
        PlayerController* car = s.AddLiveVehicle();
        // Only the lane number is set here, after the vehicle is live, and only the number is
        // checked below. The height is covered by the test above.
        PlayerController::roadLane = c.startLane;
        s.Swipe(kCentre, c.travel);
        s.Run(0.2);
        EXPECT_EQ(PlayerController::roadLane, c.lane) << "from lane " << c.startLane << " dy " << c.travel.y;
        // Up() and Down() called directly keep to the same limits.
        PlayerController::roadLane = c.startLane;
        if (c.travel.y > 0)
            car->Up();
        else
            car->Down();
        EXPECT_EQ(PlayerController::roadLane, c.lane) << "direct call from lane " << c.startLane;
    }
}

TEST(PlayerSwipe, IsIgnoredWhileALaneChangeIsMoving) {
    GameScene s;
    PlayerController* car = s.AddLiveVehicle();
    s.Swipe(kCentre, {0, 100});
    // A journey below 1 marks a lane change under way. Without this check the test could pass for
    // the wrong reason, with the vehicle already at rest.
    ASSERT_LT(car->journey, 1);
    ExpectLoggedInOrder({"Road Lane is currently: 0"});
    // The change takes 1/40 s, so the next swipe ends while the vehicle is still moving.
    s.Touch(qb::TouchPhase::Began, kCentre);
    s.Touch(qb::TouchPhase::Ended, kCentre + Vec2(0, -100));
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 0);
    EXPECT_FLOAT_EQ(car->object()->localPosition.y, 35);
}

TEST(PlayerSwipe, ATouchThatBeganWhilePausedIsNoSwipe) {
    // The Resume tap: it goes down while the pause panel holds the road and ends after the resume.
    GameScene s;
    s.AddLiveVehicle();
    // Five pixels are within the drag distance, so this changes no lane. If the paused touch did
    // not replace or void this start point, its end 300 pixels higher would read as a swipe up to
    // lane 0.
    s.Swipe(kCentre, {0, -5});  // an earlier tap leaves its start point behind
    Pause::pauseGame = true;
    s.Touch(qb::TouchPhase::Began, kCentre + Vec2(0, 300));
    Pause::pauseGame = false;
    s.Touch(qb::TouchPhase::Ended, kCentre + Vec2(0, 300));
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 1);
}

// A touch that goes down on a canvas control belongs to the control, wherever the finger goes from there.
TEST(PlayerSwipe, ATouchThatBeganOnAControlIsNoSwipe) {
    struct Case {
        const char* what;
        bool onTheButton;
        int lane;
    };
    // The same downward swipe runs from both places. The case from the road reaches lane 2, which
    // proves that the swipe itself is long enough and that only its starting point stops the other
    // one.
    for (const Case& c : {Case{"from the pause button", true, 1}, Case{"from the road", false, 2}}) {
        GameScene s;
        s.Build(nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pause", "position": [420, 860], "components": [
              {"type": "Image", "size": [150, 158]}, {"type": "Button"}]}]})"));
        s.AddLiveVehicle();
        // Turns the button's place on the canvas into pixels of a 1080 by 1920 screen, the units
        // in which touches are given.
        const Vec2 from = c.onTheButton ? qb::View::ScreenPointOf(*s.Find("Canvas/Pause"), 1080, 1920) : kCentre;
        s.Swipe(from, {0, -300});
        s.Run(0.2);
        EXPECT_EQ(PlayerController::roadLane, c.lane) << c.what;
    }
}

// W and Up go up a lane, S and Down go down, and Space, D and Right jump. Keys obey the pause, the
// lane limits and the setting for on-screen buttons just as swipes do.
TEST(PlayerKeys, StandInForSwipesUnderTheSameRules) {
    struct Case {
        const char* what;
        std::vector<qb::Key> keys;
        bool paused;
        bool buttons;
        int lane;
        bool jump;
    };
    using K = qb::Key;
    const std::vector<Case> cases = {
        {"W", {K::W}, false, false, 0, false},
        {"Up twice", {K::Up, K::Up}, false, false, 0, false},
        {"S then Down", {K::S, K::Down}, false, false, 2, false},
        {"Space", {K::Space}, false, false, 1, true},
        {"D", {K::D}, false, false, 1, true},
        {"Right", {K::Right}, false, false, 1, true},
        {"Up while paused", {K::Up}, true, false, 1, false},
        {"Space with on-screen buttons", {K::Space}, false, true, 1, false},
    };
    for (const Case& c : cases) {
        GameScene s;
        PlayerController* car = s.AddLiveVehicle();
        Pause::pauseGame = c.paused;
        // Set on the live vehicle's input directly, with no buttons in the scene: the flag alone
        // is enough to make Space do nothing.
        car->input.jumpBool = c.buttons;
        for (qb::Key k : c.keys) {
            s.Key(k);
            // Longer than the 1/40 s a lane change takes, so the second key arrives at a vehicle
            // at rest. "Up twice" therefore tests the edge of the road and not the refusal of keys
            // during a move.
            s.Run(0.1);
        }
        EXPECT_EQ(PlayerController::roadLane, c.lane) << c.what;
        EXPECT_EQ(Jumped(car), c.jump) << c.what;
    }
}

TEST(PlayerKeys, LaneChangeTakesNoKeyWhileMoving) {
    GameScene s;
    PlayerController* car = s.AddLiveVehicle();
    s.Key(qb::Key::Up);
    ASSERT_LT(car->journey, 1);
    // No time is run between the two keys. Had Down been taken, the vehicle would end in lane 1
    // again.
    s.Key(qb::Key::Down);
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 0);
}

TEST(PlayerButtons, LeaveOneHandlerEachAfterTurningThemOffAndOn) {
    GameScene s;
    // The buttons must be in the scene before the vehicle: its input already points to them when
    // AddLiveVehicle returns, as the assertions below require.
    qb::SceneObject* buttons = s.BuildFixture("Buttons.json");
    SettingsMenu::isJumpButton = true;
    PlayerController* car = s.AddLiveVehicle();
    auto* jump = buttons->Find("Jump Button")->Get<qb::Button>();
    auto* left = buttons->Find("Left Button")->Get<qb::Button>();
    auto* right = buttons->Find("Right Button")->Get<qb::Button>();
    ASSERT_EQ(car->input.jumpButton, jump);
    ASSERT_EQ(car->input.leftButton, left);
    ASSERT_EQ(car->input.rightButton, right);
    s.Frame();
    ExpectLoggedInOrder({"Jump Button exists", "Jump button is active: True", "Movement Button exists",
                         "Movement buttons are active: True", "In-Game, showing left Button",
                         "Left button is active: True", "In-Game, showing right Button", "Right button is active: True",
                         "In-Game, showing Jump Button", "Jump button is active: True"});

    // The first pass repeats the setting already in force, so a handler added again without need
    // would show as a count of 2. The later passes switch off and on twice, which would show
    // handlers that were left behind or never put back.
    for (bool on : {true, false, true, false, true}) {
        SettingsMenu::isJumpButton = on;
        s.Frame();
        const int expected = on ? 1 : 0;
        EXPECT_EQ(jump->onClick.listenerCount(), expected) << "buttons " << on;
        EXPECT_EQ(left->onClick.listenerCount(), expected) << "buttons " << on;
        EXPECT_EQ(right->onClick.listenerCount(), expected) << "buttons " << on;
        // The clip on the left button follows the setting too: one for play, another for when the
        // buttons are off.
        EXPECT_EQ(left->object()->Get<qb::Clips>()->currentClip(), on ? "LeftInGame" : "LeftMainMenu");
    }

    // With the buttons shown, a swipe does nothing and the buttons steer.
    s.Swipe(kCentre, {0, 100});
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 1);
    left->Click();
    // Time for the lane change to finish before the next click. The clicks take the lane from 1 to
    // 0, then to 1 and to 2.
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 0);
    right->Click();
    s.Run(0.2);
    right->Click();
    s.Run(0.2);
    EXPECT_EQ(PlayerController::roadLane, 2);
    jump->Click();
    EXPECT_TRUE(Jumped(car));
}

// After a crash the buttons stay on screen until the end transition takes them away: they no longer steer.
TEST(PlayerButtons, LeaveTheWreckWhereItCrashed) {
    for (const char* name : {"Left Button", "Right Button", "Jump Button"}) {
        GameScene s;
        qb::SceneObject* buttons = s.BuildFixture("Buttons.json");
        SettingsMenu::isJumpButton = true;
        PlayerController* car = s.AddLiveVehicle();
        s.Frame();
        PlayerController::Crash();
        // Emptied after the crash, so that any line found at the end comes from the click or the
        // time after it.
        qb::Log::Clear();
        buttons->Find(name)->Get<qb::Button>()->Click();
        s.Run(0.2);
        EXPECT_EQ(PlayerController::roadLane, 1) << name;
        EXPECT_FALSE(Jumped(car)) << name;
        EXPECT_FALSE(PlayerController::isJumping) << name;
        // The message is built only when the check fails, so front() is not called on an empty
        // log.
        EXPECT_TRUE(qb::Log::Lines().empty()) << name << ": " << qb::Log::Lines().front();
    }
}

// The speed jumps from 10 to 35, holds until 3.1 s, then falls evenly to 10 over half a second. At
// 3.35 s it is halfway down: 35 - 25 / 2 = 22.5. The boost flag outlasts the fall and clears
// between 4.05 and 4.1 s.
TEST(PlayerBoost, RisesHoldsAndFallsOnTime) {
    GameScene s;
    PlayerController* car = s.AddLiveVehicle();
    ASSERT_FLOAT_EQ(PlayerController::staticSpeed, 10);
    const double start = qb::Time::time;
    PlayerController::BoostSpeed(10);
    EXPECT_TRUE(PlayerController::boost);
    EXPECT_TRUE(car->fumeParticles->IsEmitting());
    EXPECT_TRUE(car->theWind->activeSelf());

    struct Sample {
        double at;  // seconds after the boost started
        float speed;
        bool boost;
    };
    // Times must rise, because the loop below only steps the one scene forward.
    const std::vector<Sample> samples = {
        {0.1, 35, true}, {1.0, 35, true},  {3.1, 35, true},  {3.35, 22.5f, true},
        {3.6, 10, true}, {4.05, 10, true}, {4.1, 10, false}, {5.0, 10, false},
    };
    for (const Sample& x : samples) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise cost
        // one frame too many and miss the narrow step at 4.1 s.
        while (qb::Time::time - start < x.at - 1e-6)
            s.Frame();
        EXPECT_NEAR(PlayerController::staticSpeed, x.speed, 1e-4) << "at " << x.at;
        EXPECT_EQ(PlayerController::boost, x.boost) << "at " << x.at;
    }
    EXPECT_FALSE(car->fumeParticles->IsEmitting());
}

TEST(PlayerBoost, PausingEndsItAndResumingRestoresTheRunSpeed) {
    GameScene s;
    qb::SceneObject* run = s.BuildFixture("RunUi.json");
    PlayerController* car = s.AddLiveVehicle();
    // Speed gained during the run. Resuming must give 10 + 0.5 = 10.5, neither the bare starting
    // speed nor the boosted 35.
    SpawnTraffic::increaseSpeed = 0.5f;
    PlayerController::BoostSpeed(10);
    s.Run(1);
    ASSERT_FLOAT_EQ(PlayerController::staticSpeed, 35);

    Pause* pause = run->Find("Pause")->Get<Pause>();
    pause->PauseGame();
    EXPECT_FALSE(PlayerController::boost);
    EXPECT_EQ(PlayerController::staticSpeed, 0);
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_FALSE(car->fumeParticles->IsEmitting());
    // Paused: lane changes are refused.
    car->Up();
    EXPECT_EQ(PlayerController::roadLane, 1);

    pause->ResumeGame();
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.5f);
    // Longer than a whole boost, so if something of the ended boost were still running, it would
    // change the speed within this time.
    s.Run(5);
    EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.5f);
    EXPECT_FALSE(PlayerController::boost);
}

TEST(PlayerPaper, ChoosesTheNearestHouseAheadAndAbove) {
    struct House {
        const char* name;
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<House> houses;  // in scene order
        const char* target;         // null: no target
    };
    const std::vector<Case> cases = {
        {"B nearer and above", {{"A", {50, -30}}, {"B", {20, 40}}}, "B"},
        {"B below the hand", {{"A", {50, -30}}, {"B", {20, -40}}}, "A"},
        {"B behind", {{"A", {50, -30}}, {"B", {-10, 40}}}, "A"},
        {"the first is taken wherever it is", {{"A", {-80, -300}}}, "A"},
        {"a house ahead wins over a first one already passed", {{"A", {-80, 40}}, {"B", {300, 40}}}, "B"},
        {"a house ahead wins over a nearer first one below", {{"A", {20, -40}}, {"B", {300, 40}}}, "B"},
        {"later houses compare with the best so far", {{"A", {50, 10}}, {"B", {30, 10}}, {"C", {40, 10}}}, "B"},
        {"none ahead: the house least far behind", {{"A", {-300, 40}}, {"B", {-100, 40}}, {"C", {-200, 40}}}, "B"},
        {"no house", {}, nullptr},
    };
    for (const Case& c : cases) {
        GameScene s;
        for (const House& h : c.houses) {
            qb::SceneObject* o = s.Add(h.name);
            o->tag = "Home";
            o->localPosition = qb::Vec3(h.at);
        }
        PlayerController* car = s.AddLiveVehicle();
        qb::SceneObject* hand = car->playPos;
        ASSERT_NE(hand, nullptr);
        car->ThrowPaper();
        ASSERT_EQ(hand->childCount(), 1) << c.what;
        qb::SceneObject* target = hand->Child(0)->Get<Newspaper>()->target;
        if (c.target)
            EXPECT_EQ(target ? target->name : "none", c.target) << c.what;
        else
            EXPECT_EQ(target, nullptr) << c.what;
        EXPECT_EQ(Score::score, 1) << c.what;
    }
}

// A house moving down the road is judged where it will be when the paper gets there: one just ahead now has gone
// by then, one further ahead has not. (Both run the same track, from 300 to -300 in their layers.)
TEST(PlayerPaper, AimsAtWhereTheHousesWillBeWhenThePaperArrives) {
    GameScene s;
    for (auto [name, layerX] : {std::pair{"Near", -250.0f}, std::pair{"Far", 0.0f}}) {
        qb::SceneObject* layer = s.Add(std::string("Layer of ") + name);
        layer->localPosition = {layerX, 0, 0};
        s.Build(
            nlohmann::json{
                {"name", name}, {"tag", "Home"}, {"position", {300, 100}}, {"components", {{{"type", "Environment"}}}}},
            layer);
    }
    PlayerController* car = s.AddLiveVehicle();
    PlayerController::staticSpeed = 2;  // 0.2 of the track a second: 120 units to the left in the paper's flight
    car->ThrowPaper();
    ASSERT_EQ(car->playPos->childCount(), 1);
    const qb::SceneObject* target = car->playPos->Child(0)->Get<Newspaper>()->target;
    EXPECT_EQ(target ? target->name : "none", "Far");
}

// The checks fall at 1.4, 1.6 and 3.1 s, around the throws due at 1.5 and 3.0 s. The 3 s after
// StopSpeed would hold two more throws if the timer ran on.
TEST(PlayerPaper, IsThrownEveryOneAndAHalfSecondsOnlyWhileDriving) {
    GameScene s;
    s.AddLiveVehicle();
    s.Run(1.4);
    EXPECT_EQ(Score::score, 0);
    s.Run(0.2);
    EXPECT_EQ(Score::score, 1);
    s.Run(1.5);
    EXPECT_EQ(Score::score, 2);
    PlayerController::StopSpeed();
    s.Run(3);
    EXPECT_EQ(Score::score, 2);
}

TEST(PlayerCrash, StopsTheRoadShowsTheWreckAndEndsTheRun) {
    Data record;
    // No continue is left, and the record is handed to the scene as it is built, so this has to
    // come first. The crash then leads to the "ToEnd" clip checked at the end.
    record.bonus.continueChance = 0;
    GameScene s(CoreFixtures(record));
    s.BuildFixture("RunUi.json");
    SettingsMenu::isVibration = true;
    PlayerController* car = s.AddLiveVehicle();
    car->Jump();
    s.Run(0.2);
    // Makes sure the vehicle is in the air when it crashes, so that the stopped clip below is a
    // jump cut short.
    ASSERT_TRUE(PlayerController::isJumping);

    PlayerController::Crash();
    EXPECT_EQ(PlayerController::staticSpeed, 0);
    EXPECT_EQ(PlayerController::staticSwitchSpeed, 0);
    EXPECT_TRUE(PlayerController::stopPlayer);
    EXPECT_EQ(car->object()->Find("Vehicle/Body")->Get<qb::Image>()->sprite(), "Sprites/Crashed.svg");
    EXPECT_TRUE(car->object()->Find("Vehicle/Smokes")->activeSelf());
    EXPECT_FALSE(car->object()->Find("Vehicle/Body")->Get<qb::Clips>()->IsPlaying());
    EXPECT_FALSE(car->anim->IsPlaying());
    // The clip is wound back to its start and not merely halted in mid-air.
    EXPECT_EQ(car->anim->time(), 0);
    EXPECT_EQ(qb::Input::vibrationCount(), 1);
    EXPECT_EQ(ScreenChanger::anim->currentClip(), "ToEnd");
}

// A crash stops the run for good: a boost under way and a jump in the air end with it.
TEST(PlayerCrash, EndsABoostAndAJumpUnderWay) {
    struct Case {
        const char* what;
        int boosts;  // one a second before the crash
        bool jumping;
    };
    const std::vector<Case> cases = {
        {"two boosts", 2, false},
        {"in the air", 0, true},
        {"boosting in the air", 1, true},
    };
    for (const Case& c : cases) {
        GameScene s;
        s.BuildFixture("RunUi.json");
        PlayerController* car = s.AddLiveVehicle();
        for (int i = 0; i < c.boosts; ++i) {
            PlayerController::BoostSpeed(10);
            s.Run(1);
        }
        if (c.jumping) {
            car->Jump();
            s.Run(0.2);
            ASSERT_TRUE(PlayerController::isJumping) << c.what;
        }
        PlayerController::Crash();
        // By the times in the boost test, a boost starts to fall 3.1 s after it began. For two
        // boosts that is 1.1 s and 2.1 s after the crash, both within these three seconds, so a
        // leftover that still wrote the speed would be seen.
        s.Run(3);
        EXPECT_EQ(PlayerController::staticSpeed, 0) << c.what;
        EXPECT_FALSE(PlayerController::boost) << c.what;
        EXPECT_FALSE(PlayerController::isJumping) << c.what;
        EXPECT_FALSE(car->fumeParticles->IsEmitting()) << c.what;
        EXPECT_FALSE(car->theWind->activeSelf()) << c.what;
    }
}

// Traffic in the lanes above the vehicle passes behind it, traffic in the lanes below in front of it.
TEST(PlayerDrawOrder, PutsTheVehicleBetweenTheLanesAboveAndBelow) {
    struct Case {
        int lane;
        std::vector<std::string> order;  // the road's children, first drawn first
    };
    const std::vector<Case> cases = {
        {0, {"Road Lane 0", "Traffic", "Road Lane 1", "Road Lane 2"}},
        {1, {"Road Lane 0", "Road Lane 1", "Traffic", "Road Lane 2"}},
        {2, {"Road Lane 0", "Road Lane 1", "Road Lane 2", "Traffic"}},
    };
    for (const Case& c : cases) {
        GameScene s;
        PlayerController* car = s.AddLiveVehicle();
        // Lane 1 needs no move, so that case checks the order the road has from the start.
        if (c.lane == 0) car->Up();
        if (c.lane == 2) car->Down();
        s.Run(0.2);
        ASSERT_EQ(PlayerController::roadLane, c.lane);
        std::vector<std::string> order;
        for (auto& child : s.Find("Road")->children())
            order.push_back(child->name);
        EXPECT_EQ(order, c.order) << "lane " << c.lane;
    }
}

// A vehicle built elsewhere, here under a shop card, switches off its controller and clips and
// does not claim the static playerController pointer. The live one claims it and gives it up when
// destroyed.
TEST(PlayerController, OnlyTheVehicleUnderTrafficIsLive) {
    GameScene s;
    qb::SceneObject* shop = s.Add("Shop Card");
    qb::SceneObject* copy = s.BuildFixture("Vehicle.json", shop);
    s.Frame();
    EXPECT_FALSE(copy->Get<PlayerController>()->enabled());
    EXPECT_FALSE(copy->Get<qb::Clips>()->enabled());
    EXPECT_EQ(PlayerController::playerController, nullptr);

    PlayerController* live = s.AddLiveVehicle();
    EXPECT_EQ(PlayerController::playerController, live);
    qb::Destroy(live->object());
    // The pointer is checked after a frame has passed, once the destruction has taken effect.
    s.Frame();
    EXPECT_EQ(PlayerController::playerController, nullptr);
}

}  // namespace

// The garage shows the vehicle elsewhere on the road than where runs drive it (world origin): the transition's
// reset sends it over in the frames that follow, and it stands exactly at the origin once the controls come on,
// whether it got there or a pause held the run on the way.
TEST(PlayerController, DrivesFromTheGarageToTheRunsPlaceByTheTimeTheControlsComeOn) {
    for (bool pausedOnTheWay : {false, true}) {
        GameScene s;
        qb::SceneObject* traffic = s.AddRoad();
        traffic->parent()->localPosition = {300, 150, 0};
        qb::SceneObject* car = s.BuildFixture("Vehicle.json", traffic);
        s.Frame();
        ASSERT_NEAR(car->WorldPosition().x, 300, 1e-3);
        PlayerController::ResetPosition();
        s.Frame();
        const qb::Vec3 between = car->WorldPosition();
        EXPECT_GT(between.x, 1) << pausedOnTheWay;
        EXPECT_LT(between.x, 299) << pausedOnTheWay;
        if (pausedOnTheWay) {
            Pause::pauseGame = true;
            PlayerController::StopSpeed();
        } else {
            s.Run(0.5);
        }
        PlayerController::EnableControls();
        const qb::Vec3 at = car->WorldPosition();
        EXPECT_NEAR(at.x, 0, 1e-3) << pausedOnTheWay;
        EXPECT_NEAR(at.y, 0, 1e-3) << pausedOnTheWay;
        s.Run(0.5);
        EXPECT_NEAR(car->WorldPosition().x, 0, 1e-3) << pausedOnTheWay;
        EXPECT_NEAR(car->WorldPosition().y, 0, 1e-3) << pausedOnTheWay;
    }
}
