#include <gtest/gtest.h>

#include "GameScene.h"
#include "core/Pause.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"
#include "ui/ScreenChanger.h"
#include "world/Environment.h"
#include "world/Line.h"
#include "world/SpawnEnvironment.h"
#include "world/SpawnGrass.h"
#include "world/SpawnTraffic.h"

using namespace quobble;

namespace {

using nlohmann::json;
using quobble::test::GameScene;
using quobble::test::WorldFixtures;

int ActiveProps(const SpawnEnvironment& s, int layer) {
    int n = 0;
    for (auto* p : s.props[layer])
        n += p->ActiveInHierarchy();
    return n;
}

}  // namespace

// A large prop ends lower and moves slower: it needs 1/0.077 (about 13) units of run speed times time to cross, a
// normal one 10.
TEST(Scenery, PropsRunTheirTrackByTheirSize) {
    struct Case {
        bool large;
        qb::Vec2 end;
        float lowerSpeed;
        int steps;  // at run speed 10, 0.02 s a step
    };
    for (const Case& c : {Case{false, {-200, -42}, 0.1f, 50}, Case{true, {-200, -66}, 0.077f, 65}}) {
        GameScene w(WorldFixtures());
        json prop = {{"name", "Prop"},
                     {"position", {200, 40}},
                     {"components", json::array({{{"type", "Environment"}, {"large", c.large}}})}};
        w.AddRoots(
            json::array({{{"name", "Scenery"},
                          {"components", json::array({{{"type", "SpawnEnvironment"}}})},
                          {"children", json::array({{{"name", "Layer (0)"}, {"children", json::array({prop})}}})}}}));
        w.Frame();
        auto* e = w.Find("Scenery/Layer (0)/Prop")->Get<Environment>();
        EXPECT_EQ(e->spawnEnvironment, w.Find("Scenery")->Get<SpawnEnvironment>());
        EXPECT_EQ(e->endPos, c.end);
        EXPECT_FLOAT_EQ(e->lowerSpeed, c.lowerSpeed);
        PlayerController::staticSpeed = 10;
        for (int i = 0; i < c.steps - 1; ++i)
            w.FixedStep();
        EXPECT_TRUE(e->object()->activeSelf()) << "large " << c.large;
        for (int i = 0; i < 3; ++i)
            w.FixedStep();  // the end, give or take the rounding of the steps
        EXPECT_FALSE(e->object()->activeSelf()) << "large " << c.large;
        EXPECT_FLOAT_EQ(e->journey, 0);
    }
}

// Each layer starts with one prop within half a second; a prop that moves clear of an environment object asks its
// own layer (the digit in the layer's name) for the next one; a layer whose props are all out gets none.
TEST(Scenery, LayersPlaceTheNextPropWhenOneMovesClearOfAnEnvironmentObject) {
    GameScene w(WorldFixtures(5));
    w.AddRoots(json::parse(R"js([{"name": "Scenery", "components": [{"type": "SpawnEnvironment",
        "layers": ["Scenery/Layer (0)", "Scenery/Layer (1)"]}], "children": [
          {"name": "Layer (0)", "children": [{"name": "Environment Gate", "position": [200, 40],
             "components": [{"type": "Collider", "size": [30, 30], "isTrigger": true}]}]},
          {"name": "Layer (1)", "position": [0, 1000]}]}])js"));
    w.Run(0.55);
    auto* s = w.Find("Scenery")->Get<SpawnEnvironment>();
    ASSERT_EQ(s->props.size(), 2u);
    ASSERT_EQ(s->props[0].size(), 2u);
    EXPECT_EQ(s->props[1][0]->parent(), w.Find("Scenery/Layer (1)"));
    EXPECT_EQ(ActiveProps(*s, 0), 1);
    EXPECT_EQ(ActiveProps(*s, 1), 1);

    PlayerController::staticSpeed = 10;  // the prop in layer 0 leaves the gate within a few steps
    w.Run(0.6);
    EXPECT_EQ(ActiveProps(*s, 0), 2);
    EXPECT_EQ(ActiveProps(*s, 1), 1);

    PlayerController::staticSpeed = 0;
    s->SpawnObjects(0);
    w.Run(0.6);
    EXPECT_EQ(ActiveProps(*s, 0), 2);
    EXPECT_EQ(w.scene().routineCount(), 0);
}

// The first strip starts from its scene position, every later one from spawnPos; the following strip sets off when
// the current one's progress reaches spawnDelay; a strip that has run out is destroyed a tenth of a second later.
TEST(Scenery, TheGrassConveyorHandsOverStripsWithoutAGap) {
    GameScene w(WorldFixtures());
    w.AddRoots(json::parse(R"js([{"name": "Grass", "components": [{"type": "SpawnGrass", "firstPos": [40, 0],
        "spawnPos": [100, 0], "endPos": [-100, 0], "spawnDelay": 0.5, "speed": 0.1,
        "grass": "Game/Prefab/Scenery/Strip", "spawnedGrass": []}]}])js"));
    w.Frame();
    auto* g = w.Find("Grass")->Get<SpawnGrass>();
    ASSERT_EQ(g->spawnedGrass.size(), 3u);
    qb::SceneObject* first = g->spawnedGrass[1];
    qb::SceneObject* second = g->spawnedGrass[0];
    EXPECT_EQ(first->localPosition, qb::Vec3(40, 0, 0));
    EXPECT_EQ(second->localPosition, qb::Vec3(100, 0, 0));

    PlayerController::staticSpeed = 10;  // 0.02 of a strip's way each step
    for (int i = 0; i < 25; ++i)
        w.FixedStep();
    EXPECT_NEAR(first->localPosition.x, 40 - 140 * 0.5f, 1e-3);
    EXPECT_EQ(second->localPosition, qb::Vec3(100, 0, 0));
    w.FixedStep();
    EXPECT_NEAR(second->localPosition.x, 100 - 200 * 0.02f, 1e-3);
    int steps = 0;  // until the first strip has run out and the second takes over
    while (g->spawnedGrass[1] != second && steps < 40)
        w.FixedStep(), ++steps;
    EXPECT_GE(steps, 24);
    EXPECT_LE(steps, 26);
    EXPECT_EQ(g->spawnedGrass[1], second);
    EXPECT_EQ(g->spawnedGrass[2], first);
    EXPECT_FALSE(g->first);
    qb::SceneObject* third = g->spawnedGrass[0];
    EXPECT_FALSE(third->activeSelf());
    EXPECT_EQ(third->localPosition, qb::Vec3(100, 0, 0));
    w.Run(0.15);
    EXPECT_EQ(w.Find("Grass")->childCount(), 2);
    EXPECT_EQ(g->spawnedGrass[2], nullptr);
    EXPECT_NEAR(second->localPosition.x, qb::Lerp(100.0f, -100.0f, g->journeyOne), 1e-3);
}

// A line loops along its track forever; the first line to reach the middle switches on its parent's second child,
// once.
TEST(Scenery, LaneLinesLoopAndSwitchOnTheirNeighbourOnce) {
    GameScene w(WorldFixtures());
    w.AddRoots(json::parse(R"js([{"name": "Lane Lines", "children": [
        {"name": "Line 0", "position": [1, 5], "components": [{"type": "Line", "speed": 0.5, "endPos": [-1, 5]}]},
        {"name": "Line 1", "active": false, "position": [1, -5],
         "components": [{"type": "Line", "speed": 0.5, "endPos": [-1, -5]}]}]}])js"));
    w.Frame();
    qb::SceneObject* line0 = w.Find("Lane Lines/Line 0");
    qb::SceneObject* line1 = w.Find("Lane Lines/Line 1");
    EXPECT_TRUE(Line::first);
    PlayerController::staticSpeed = 10;  // 0.1 of the track a step
    for (int i = 0; i < 4; ++i)
        w.FixedStep();
    EXPECT_FALSE(line1->activeSelf());
    for (int i = 0; i < 3; ++i)
        w.FixedStep();
    EXPECT_TRUE(line1->activeSelf());
    line1->SetActive(false);
    for (int i = 0; i < 40; ++i)
        w.FixedStep();
    EXPECT_FALSE(line1->activeSelf());
    EXPECT_GE(line0->localPosition.x, -1);
    EXPECT_LE(line0->localPosition.x, 1);
    PlayerController::staticSpeed = 0;
    qb::Vec3 still = line0->localPosition;
    w.Run(1);
    EXPECT_EQ(line0->localPosition, still);
}
