#include <gtest/gtest.h>

#include "GameScene.h"
#include "core/Pause.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "ui/ScreenChanger.h"
#include "world/Line.h"
#include "world/Newspaper.h"
#include "world/SpawnTraffic.h"
#include "world/SpawnWind.h"
#include "world/Wind.h"

using namespace quobble;

namespace {

using nlohmann::json;
using quobble::test::GameScene;
using quobble::test::WorldFixtures;

int ActiveGusts(const SpawnWind& s) {
    int n = 0;
    for (auto* g : s.windInstances)
        n += g->ActiveInHierarchy();
    return n;
}

}  // namespace

// A gust crosses from (x, a new height) to (-x, that height - 82) at 0.2 progress per unit of run speed, then waits
// at its start point, switched off.
TEST(Winds, AGustDriftsAcrossAtANewHeightEachTime) {
    GameScene w(WorldFixtures());
    w.AddRoots(json::parse(R"js([{"name": "Winds", "children": [
        {"name": "Gust", "position": [200, 0], "components": [{"type": "Wind"}]}]}])js"));
    auto* gust = w.Find("Winds/Gust")->Get<Wind>();
    PlayerController::staticSpeed = 10;
    // Lies outside the allowed -100 to 100, so the first height cannot count as a repeat.
    float lastHeight = 1000;
    for (int appearance = 0; appearance < 3; ++appearance) {
        // The first pass uses the gust as loaded. Later passes switch it back on, which has to
        // pick the new height before startPos is read.
        if (appearance > 0) gust->object()->SetActive(true);
        float y = gust->startPos.y;
        EXPECT_EQ(gust->startPos.x, 200);
        EXPECT_GE(y, -100);
        EXPECT_LE(y, 100);
        EXPECT_NE(y, lastHeight);
        lastHeight = y;
        EXPECT_EQ(gust->endPos, qb::Vec2(-200, y - 82));
        w.Frame();
        // The cap of 30 steps turns a gust that stays on into a failed expectation instead of an
        // endless loop.
        for (int step = 0; step < 30 && gust->object()->activeSelf(); ++step)
            w.FixedStep();
        EXPECT_FALSE(gust->object()->activeSelf());
        EXPECT_EQ(gust->object()->localPosition, qb::Vec3(200, y, 0));
        EXPECT_FLOAT_EQ(gust->journey, 0);
    }
}

// The pool holds one switched-off gust per template under the spawner; the first gusts come after two seconds and,
// with the road stopped (so gusts never leave), the endless routine sooner or later has every gust out.
TEST(Winds, TheSpawnerSendsGustsFromItsPoolInCycles) {
    GameScene w(WorldFixtures(11));
    w.AddRoots(json::parse(R"js([{"name": "Winds", "components": [{"type": "SpawnWind"}]}])js"));
    w.Frame();
    auto* s = w.Find("Winds")->Get<SpawnWind>();
    // An assertion, because the next lines index the pool.
    ASSERT_EQ(s->windInstances.size(), 2u);
    EXPECT_EQ(s->windInstances[0]->parent(), s->object());
    EXPECT_EQ(s->windInstances[1]->name, "Gust2");
    // Stops just short of the two-second delay, leaving room for the frame already run.
    w.Run(1.95);
    EXPECT_EQ(ActiveGusts(*s), 0);
    w.Run(30);
    EXPECT_EQ(ActiveGusts(*s), 2);
    EXPECT_EQ(w.scene().routineCount(), 1);
}

TEST(Newspaper, APaperWithoutATargetIsGoneInItsFirstFrame) {
    GameScene w(WorldFixtures());
    w.AddRoots(json::parse(R"js([{"name": "Paper", "components": [{"type": "Newspaper"}]}])js"));
    w.Frame();
    EXPECT_EQ(w.Find("Paper"), nullptr);
}

// The paper homes on the house's current position, arrives after one second and then rides along with it.
TEST(Newspaper, APaperHomesOnAMovingHouseAndStaysOnIt) {
    GameScene w(WorldFixtures());
    w.AddRoots(json::parse(R"js([{"name": "House", "position": [300, 100]},
                          {"name": "Paper", "position": [-60, 20], "components": [{"type": "Newspaper"}]}])js"));
    qb::SceneObject* house = w.Find("House");
    auto* paper = w.Find("Paper")->Get<Newspaper>();
    paper->SetTarget(house);
    const double dt = 1.0 / 60;
    for (int frame = 1; frame <= 120; ++frame) {
        // The house moves before the frame, so the paper and the expectation below use the same
        // house position.
        house->localPosition.x -= static_cast<float>(120 * dt);
        w.Frame(dt);
        // Stops the test before the raw paper pointer is used on an object that has gone.
        ASSERT_NE(w.Find("Paper"), nullptr);
        // At frame 30 the house is at x 240 and the factor is 0.5, so the paper belongs at (90,
        // 60). After frame 60 the factor exceeds 1, and the expectation needs Lerp to hold at the
        // house.
        qb::Vec2 expected = qb::Lerp(qb::Vec2(-60, 20), house->WorldPosition().xy(), static_cast<float>(frame * dt));
        EXPECT_NEAR(paper->object()->WorldPosition().x, expected.x, 1e-2) << "frame " << frame;
        EXPECT_NEAR(paper->object()->WorldPosition().y, expected.y, 1e-2) << "frame " << frame;
    }
    EXPECT_EQ(paper->object()->WorldPosition(), house->WorldPosition());
}

TEST(Newspaper, APaperEndsOnAnyHouseItHitsAndWhenItsTargetGoes) {
    struct Case {
        const char* tag;
        bool destroyTarget;
        bool gone;
    };
    // A wall tagged Home ends the paper although it is not the target, an untagged wall leaves it
    // alone, and losing the target ends it whatever the wall's tag.
    for (const Case& c : {Case{"Home", false, true}, Case{"Untagged", false, false}, Case{"Untagged", true, true}}) {
        GameScene w(WorldFixtures());
        json scene = json::parse(R"js([
          {"name": "Far House", "tag": "Home", "position": [900, 0]},
          {"name": "Wall", "components": [{"type": "Collider", "size": [50, 50]}]},
          {"name": "Paper", "components": [{"type": "Newspaper"}, {"type": "Collider", "size": [10, 10], "body": true}]}])js");
        // Index 1 is the wall, so the order of the objects above matters.
        scene[1]["tag"] = c.tag;
        w.AddRoots(scene);
        qb::SceneObject* target = w.Find("Far House");
        w.Find("Paper")->Get<Newspaper>()->SetTarget(target);
        if (c.destroyTarget) qb::Destroy(target);
        w.Frame();
        w.Frame();
        EXPECT_EQ(w.Find("Paper") == nullptr, c.gone) << c.tag;
    }
}
