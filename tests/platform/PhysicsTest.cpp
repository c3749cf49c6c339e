#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneHarness.h"
#include "physics/Collider.h"
#include "physics/Physics.h"

namespace qb {
namespace {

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

Shape Circle(Vec2 position, float radius = 1, float scale = 1) {
    Shape s = Box(position, scale);
    s.shape = Collider::Shape::Circle;
    s.radius = radius;
    return s;
}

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
    o->Add<ContactProbe>();
    return o;
}

std::vector<std::string> TakeCalls() {
    auto c = Calls();
    Calls().clear();
    return c;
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
        EXPECT_EQ(Physics::ContactCount(), s.playerX > -2 && s.playerX < 2 ? 1 : 0);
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
        EXPECT_EQ(Physics::ContactCount(), c.touching ? 1 : 0);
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
        EXPECT_EQ(Physics::ContactCount(), 0);
        world.Frame();  // destruction happens here; nothing more is owed
        EXPECT_EQ(TakeCalls(), Log{});
    }
}

TEST_F(PhysicsTest, AHandlerMaySwitchTheOtherSideOff) {
    test::SceneHarness world;
    SceneObject* player = Add(world, "Player", Box(), true, false);
    player->Get<ContactProbe>()->collectOnEnter = true;
    SceneObject* coin = Add(world, "Coin", Box({1, 0}), false, true);
    world.FixedStep();
    EXPECT_EQ(TakeCalls(), (Log{"Player: enter Coin", "Player: exit Coin"}));
    EXPECT_FALSE(coin->activeSelf());

    // Back on, it begins a new contact.
    player->Get<ContactProbe>()->collectOnEnter = false;
    coin->SetActive(true);
    world.FixedStep();
    EXPECT_EQ(TakeCalls(), (Log{"Player: enter Coin", "Coin: enter Player"}));
}

TEST_F(PhysicsTest, PairsNeedABodyAndSolidPairsOnlyCollideOnce) {
    struct Case {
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
    EXPECT_EQ(enters - exits, Physics::ContactCount());
}

}  // namespace
}  // namespace qb
