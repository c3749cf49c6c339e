#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

namespace qb {
namespace {

// One list for all probes, so the order of calls between different objects is kept. It outlives
// each world, so tests and cases have to empty it themselves.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes every contact call as "<self>: <kind> <other>".
class ContactProbe : public Component {
    QB_COMPONENT(ContactProbe)
public:
    static void Describe(Schema<ContactProbe>&) {}
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        // Noted first, then acted on: the other side goes inactive while the step is still handing
        // out calls.
        if (collectOnEnter) other.object()->SetActive(false);
    }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(Collider& other) override { Note("collide", other); }
    bool collectOnEnter = false;

private:
    void Note(const char* kind, Collider& other) {
        Calls().push_back(object()->name + ": " + kind + " " + other.object()->name);
    }
};
QB_REGISTER(ContactProbe);

// The defaults give a box reaching 1 from its centre in each direction, so two of them overlap
// when their centres are less than 2 apart on both axes.
struct Shape {
    Collider::Shape shape = Collider::Shape::Box;
    Vec2 size{2, 2};
    float radius = 1;
    Vec2 position;
    float scale = 1;
    Vec2 offset;
};

Shape Box(Vec2 position = {}, float scale = 1, Vec2 offset = {}) {
    Shape s;
    s.position = position;
    s.scale = scale;
    s.offset = offset;
    return s;
}

// A box given as a negative size: the same box.
Shape Backwards(Vec2 position) {
    Shape s = Box(position);
    s.size = {-2, -2};
    return s;
}

// Starts from Box and so still has a box size, which a circle does not use.
Shape Circle(Vec2 position, float radius = 1, float scale = 1) {
    Shape s = Box(position, scale);
    s.shape = Collider::Shape::Circle;
    s.radius = radius;
    return s;
}

// A body is what lets a pair make contact at all, and a trigger makes the contact one of enter,
// stay and exit instead of a single collide.
SceneObject* Add(test::SceneHarness& world, const std::string& name, const Shape& s, bool body, bool trigger) {
    SceneObject* o = world.Add(name);
    o->localPosition = s.position;
    o->localScale = {s.scale, s.scale, 1};
    auto* c = o->Add<Collider>();
    c->SetShape(s.shape);
    c->SetSize(s.size);
    c->SetRadius(s.radius);
    c->SetOffset(s.offset);
    c->SetBody(body);
    c->SetIsTrigger(trigger);
    // Both sides get a probe, so a call missing on either side shows up.
    o->Add<ContactProbe>();
    return o;
}

// Empties the list as it reads, so each comparison sees only the calls made since the one before.
std::vector<std::string> TakeCalls() {
    auto c = Calls();
    Calls().clear();
    return c;
}

PhysicsWorld& Contacts(test::SceneHarness& world) {
    return PhysicsWorld::Of(world.scene());
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, ContactsBeginStayAndEndAcrossSteps) {
    test::SceneHarness world;
    SceneObject* player = Add(world, "Player", Box(), true, false);
    Add(world, "Coin", Box(), false, true);
    struct Step {
        float playerX;
        Log calls;
    } steps[] = {
        {5, {}},
        {2, {}},  // edges touching is no contact
        {1.9f, {"Player: enter Coin", "Coin: enter Player"}},
        {1, {"Player: stay Coin", "Coin: stay Player"}},
        {0, {"Player: stay Coin", "Coin: stay Player"}},
        {-2, {"Player: exit Coin", "Coin: exit Player"}},
        {-5, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.playerX);
        player->localPosition.x = s.playerX;
        world.FixedStep();
        EXPECT_EQ(TakeCalls(), s.calls);
        EXPECT_EQ(Contacts(world).ContactCount(), s.playerX > -2 && s.playerX < 2 ? 1 : 0);
    }
}

TEST_F(PhysicsTest, ShapesOverlapOnlyStrictly) {
    struct Case {
        const char* name;
        Shape a, b;
        bool touching;
    } cases[] = {
        {"boxes sharing an edge", Box(), Box({2, 0}), false},
        {"boxes sharing a top edge", Box(), Box({0.5f, 2}), false},
        {"boxes overlapping at a corner", Box(), Box({1.99f, 1.99f}), true},
        {"scaled box reaches further", Box({}, 2), Box({2.9f, 0}), true},
        {"offset moves the box", Box({}, 1, {3, 0}), Box({4.5f, 0}), true},
        {"offset leaves the other", Box({}, 1, {3, 0}), Box({0.5f, 0}), false},
        {"a box sized backwards overlaps", Box(), Backwards({1.5f, 0}), true},
        {"a box sized backwards shares an edge", Backwards({}), Box({2, 0}), false},
        {"circles touching", Circle({}), Circle({2, 0}), false},
        {"circles overlapping", Circle({}), Circle({1.9f, 0}), true},
        {"circle inside a box corner", Box(), Circle({1.7f, 1.7f}), true},
        {"circle beyond a box corner", Box(), Circle({1.72f, 1.72f}), false},
        {"circle on a box edge", Box(), Circle({0, 2}), false},
        {"circle scaled by its larger axis", Box(), Circle({0, 1.9f}, 0.5f, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        test::SceneHarness world;
        Add(world, "A", c.a, true, true);
        Add(world, "B", c.b, false, true);
        world.FixedStep();
        EXPECT_EQ(Contacts(world).ContactCount(), c.touching ? 1 : 0);
    }
}

TEST_F(PhysicsTest, LeavingEndsTheContactForTheOtherSideOnly) {
    struct Case {
        const char* name;
        void (*leave)(SceneObject* coin);
    } cases[] = {
        {"deactivated", [](SceneObject* coin) { coin->SetActive(false); }},
        {"collider disabled", [](SceneObject* coin) { coin->Get<Collider>()->SetEnabled(false); }},
        {"destroyed", [](SceneObject* coin) { Destroy(coin); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        test::SceneHarness world;
        Add(world, "Player", Box(), true, false);
        SceneObject* coin = Add(world, "Coin", Box({1, 0}), false, true);
        world.FixedStep();
        TakeCalls();
        c.leave(coin);
        world.FixedStep();
        EXPECT_EQ(TakeCalls(), (Log{"Player: exit Coin"}));
        EXPECT_EQ(Contacts(world).ContactCount(), 0);
        world.Frame();  // destruction happens here; nothing more is owed
        EXPECT_EQ(TakeCalls(), Log{});
    }
}

// A scene that goes takes its colliders and contacts with it, without calls; the next one starts with none of them.
TEST_F(PhysicsTest, EachSceneHasAWorldOfItsOwn) {
    test::SceneHarness world;
    Add(world, "Player", Box(), true, false);
    Add(world, "Coin", Box({1, 0}), false, true);
    world.FixedStep();
    ASSERT_EQ(Contacts(world).ContactCount(), 1);
    TakeCalls();

    world.engine().Adopt(std::make_unique<Scene>("Next"));
    EXPECT_EQ(TakeCalls(), Log{});
    Add(world, "Player", Box(), true, false);
    Add(world, "Wall", Box({5, 0}), false, false);
    world.FixedStep();
    EXPECT_EQ(Contacts(world).ColliderCount(), 2);
    EXPECT_EQ(Contacts(world).ContactCount(), 0);
    EXPECT_EQ(TakeCalls(), Log{});
}

TEST_F(PhysicsTest, AHandlerMaySwitchTheOtherSideOff) {
    test::SceneHarness world;
    SceneObject* player = Add(world, "Player", Box(), true, false);
    player->Get<ContactProbe>()->collectOnEnter = true;
    SceneObject* coin = Add(world, "Coin", Box({1, 0}), false, true);
    world.FixedStep();
    // The player is called first and switches the coin off, so the coin's own enter is never
    // delivered. The player still gets its exit, within the same step, so its enters and exits
    // stay balanced.
    EXPECT_EQ(TakeCalls(), (Log{"Player: enter Coin", "Player: exit Coin"}));
    EXPECT_FALSE(coin->activeSelf());

    // Back on, it begins a new contact.
    player->Get<ContactProbe>()->collectOnEnter = false;
    // The ended contact is forgotten, so the coin is met afresh with an enter for both, not a
    // stay.
    coin->SetActive(true);
    world.FixedStep();
    EXPECT_EQ(TakeCalls(), (Log{"Player: enter Coin", "Coin: enter Player"}));
}

TEST_F(PhysicsTest, PairsNeedABodyAndSolidPairsOnlyCollideOnce) {
    struct Case {
        // Two steps tell the kinds apart. A solid pair is told once and then stays silent, while a
        // trigger pair gets enter and then stay. It does not matter which side is the body: A,
        // added first, is called first either way.
        bool bodyA, triggerA, bodyB, triggerB;
        Log calls;  // over two steps
    } cases[] = {
        {false, true, false, false, {}},
        {false, false, false, false, {}},
        {true, false, false, false, {"A: collide B", "B: collide A"}},
        {false, false, true, true, {"A: enter B", "B: enter A", "A: stay B", "B: stay A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.calls));
        Calls().clear();
        test::SceneHarness world;
        Add(world, "A", Box(), c.bodyA, c.triggerA);
        Add(world, "B", Box({1, 1}), c.bodyB, c.triggerB);
        world.FixedStep();
        world.FixedStep();
        EXPECT_EQ(TakeCalls(), c.calls);
    }
}

TEST_F(PhysicsTest, ManyMovingTriggersMeetOnlyTheirNeighbours) {
    test::SceneHarness world;
    Add(world, "Player", Box(), true, false);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(Add(world, "Box" + std::to_string(i), Box({i * 3.0f + 10, 0}), false, true));
    for (int step = 0; step < 200; ++step) {
        for (SceneObject* b : boxes)
            b->localPosition.x -= 0.5f;
        world.FixedStep();
    }
    // The player meets each box as it passes: every enter had its exit, apart from the ones still touching.
    int enters = 0, exits = 0;
    for (auto& c : Calls()) {
        if (c.starts_with("Player: enter")) ++enters;
        if (c.starts_with("Player: exit")) ++exits;
    }
    EXPECT_EQ(enters, 31);
    EXPECT_EQ(enters - exits, Contacts(world).ContactCount());
}

TEST_F(PhysicsTest, SettingsChangedInTheWorldTakeEffectAtTheNextStep) {
    // The player (a solid body) at x 3 and a trigger coin at 0, apart at first unless the case puts them together.
    struct Case {
        // No case moves an object; only a setting changes. Unchanged, the two are 3 apart and need
        // less than 2. A coin of width 6 reaches 3, a box offset by 2.5 is 0.5 from the player,
        // and a circle of radius 2.5 passes the player's left edge at 2. Contact lost through a
        // setting sends exit to both sides, as both are still in the world. Turning solid ends the
        // trigger contact and begins a collision in the same step.
        const char* name;
        bool startTouching;
        void (*change)(Collider& player, Collider& coin);
        Log calls;
    } cases[] = {
        {"the coin grows",
         false,
         [](Collider&, Collider& coin) {
             coin.SetSize({6, 2});
         },
         {"Player: enter Coin", "Coin: enter Player"}},
        {"the coin's box moves",
         false,
         [](Collider&, Collider& coin) {
             coin.SetOffset({2.5, 0});
         },
         {"Player: enter Coin", "Coin: enter Player"}},
        {"the coin becomes a circle",
         false,
         [](Collider&, Collider& coin) {
             coin.SetShape(Collider::Shape::Circle);
             coin.SetRadius(2.5f);
         },
         {"Player: enter Coin", "Coin: enter Player"}},
        {"the player is no body any more",
         true,
         [](Collider& player, Collider&) { player.SetBody(false); },
         {"Player: exit Coin", "Coin: exit Player"}},
        {"the coin turns solid",
         true,
         [](Collider&, Collider& coin) { coin.SetIsTrigger(false); },
         {"Player: exit Coin", "Coin: exit Player", "Player: collide Coin", "Coin: collide Player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        test::SceneHarness world;
        SceneObject* player = Add(world, "Player", Box({3, 0}), true, false);
        SceneObject* coin = Add(world, "Coin", Box(), false, true);
        // Width 6 reaches the player without moving either object.
        if (c.startTouching) coin->Get<Collider>()->SetSize({6, 2});
        world.FixedStep();
        // Drops the opening enter calls, if there were any, so only the change is judged.
        TakeCalls();
        c.change(*player->Get<Collider>(), *coin->Get<Collider>());
        world.FixedStep();
        EXPECT_EQ(TakeCalls(), c.calls);
    }
}

TEST_F(PhysicsTest, ManyBodiesMeetExactlyTheBoxesTheyOverlap) {
    // Enough bodies that pairs are found by the sweep; some leave on the way, which renumbers the rest.
    test::SceneHarness world;
    std::vector<SceneObject*> bodies, triggers;
    for (int i = 0; i < 40; ++i)
        bodies.push_back(Add(world, "Body" + std::to_string(i), Box({i * 2.5f, (i % 5) * 1.5f}), true, false));
    for (int i = 0; i < 40; ++i)
        triggers.push_back(Add(world, "Coin" + std::to_string(i), Box({i * 2.0f + 40, (i % 3) * 2.0f}), false, true));
    const auto overlapping = [](SceneObject* a, SceneObject* b) {
        return std::fabs(a->localPosition.x - b->localPosition.x) < 2 &&
               std::fabs(a->localPosition.y - b->localPosition.y) < 2;
    };
    for (int step = 0; step < 60; ++step) {
        for (int i = 0; i < 40; ++i)
            bodies[static_cast<size_t>(i)]->localPosition.x += (i % 2 ? 1.0f : 0.5f);
        if (step == 20) triggers[5]->Get<Collider>()->SetEnabled(false);
        if (step == 30) bodies[7]->SetActive(false);
        world.FixedStep();
        int expected = 0;
        for (SceneObject* a : bodies) {
            if (!a->ActiveInHierarchy()) continue;
            for (SceneObject* b : triggers)
                if (b->Get<Collider>()->inWorld() && overlapping(a, b)) {
                    ++expected;
                    EXPECT_TRUE(Contacts(world).InContact(*a->Get<Collider>(), *b->Get<Collider>()))
                        << a->name << " " << b->name << " at step " << step;
                }
            for (SceneObject* b : bodies)
                if (a < b && b->ActiveInHierarchy() && overlapping(a, b)) ++expected;
        }
        EXPECT_EQ(Contacts(world).ContactCount(), expected) << "at step " << step;
    }
}

}  // namespace
}  // namespace qb
