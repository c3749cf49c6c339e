/*
 * Drives an animator built from JSON through simulated frames and checks the state, clip time and
 * object position that result. Body builds the object in a scene harness and keeps pointers to its
 * animator and to a probe that logs clip events. Tests set a boolean, the speed or the played
 * state, step one or more frames and only then read the outcome; the last test instead breaks the
 * JSON and reads the load error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneHarness.h"
#include "anim/Animator.h"
#include "scene/SceneLoader.h"

namespace qb {
namespace {

// Stands in for game code that listens to clip events: the name given in Describe is what an
// event's "message" must match, and the event's "arg" arrives as the string that Hit logs.
class AnimProbe : public Component {
    QB_COMPONENT(AnimProbe)
public:
    static void Describe(Schema<AnimProbe>& s) { s.Message("Hit", &AnimProbe::Hit); }
    void Hit(std::string what) { log.push_back(what); }
    std::vector<std::string> log;
};
QB_REGISTER(AnimProbe);

// Run moves x from 0 to 10 in one second, so x is ten times the clip time and shows how far the
// clip has played. Jump has an event at time 0 and no track, and Dead has no clip at all.
const char* kBody = R"({"name": "Body", "components": [{"type": "Animator", "defaultState": "Run",
    "states": [
        {"name": "Run", "loop": true, "clip": {"length": 1, "tracks": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]}},
        {"name": "Jump", "clip": {"length": 0.5, "events": [{"time": 0, "message": "Hit", "arg": "jump"}]}},
        {"name": "Dead"}],
    "transitions": [
        {"from": "Run", "to": "Jump", "when": "isJumping", "is": true},
        {"from": "Jump", "to": "Run", "when": "isJumping", "is": false},
        {"from": "*", "to": "Dead", "when": "Dead"}]},
    {"type": "AnimProbe"}]})";

// The three pointers refer to things built in world and are good only as long as this Body lives.
struct Body {
    explicit Body(const std::string& json = kBody) {
        object = world.Build(nlohmann::json::parse(json));
        animator = object->Get<Animator>();
        probe = object->Get<AnimProbe>();
    }
    test::SceneHarness world;
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    AnimProbe* probe = nullptr;
};

// Loading happens in Body's constructor, so a refusal surfaces here as an exception; an empty
// string means the JSON loaded.
std::string LoadErrorOf(const std::string& json) {
    try {
        Body b(json);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

TEST(AnimatorTest, BooleansMoveTheStateAlongItsTransitions) {
    struct Step {
        const char* parameter;  // null: no change
        bool value;
        const char* state;
    } steps[] = {
        {nullptr, false, "Run"},     {"isJumping", true, "Jump"},
        {"isJumping", false, "Run"}, {"Dead", true, "Dead"},  // from any state
        {"isJumping", true, "Dead"},                          // no way out, and "*" does not re-enter Dead every frame
        {nullptr, false, "Dead"},
    };
    Body b;
    // The rows share one Body and build on each other: each starts in the state the row before
    // left, so their order matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        if (s.parameter) b.animator->SetBool(s.parameter, s.value);
        b.world.Frame(0.1);
        EXPECT_EQ(b.animator->currentState(), s.state);
    }
    EXPECT_TRUE(b.animator->GetBool("Dead"));
    EXPECT_FALSE(b.animator->GetBool("neverSet"));
    // One entry, because Jump was entered once: the later isJumping = true came when the state was
    // already Dead.
    EXPECT_EQ(b.probe->log, (std::vector<std::string>{"jump"}));  // the state's clip events reach the object
}

TEST(AnimatorTest, SpeedScalesTheClipTime) {
    // x is 10 * speed * 0.25 s: speed 2 gives 5, and speed 0 holds the clip at its start.
    struct Case {
        float speed;
        float x;
    } cases[] = {{1, 2.5f}, {2, 5}, {0.5f, 1.25f}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Body b;
        b.animator->speed = c.speed;
        b.world.Frame(0.25);
        EXPECT_FLOAT_EQ(b.object->localPosition.x, c.x);
    }
}

TEST(AnimatorTest, StopPlaybackFreezesUntilTheNextPlay) {
    Body b;
    b.world.Frame(0.25);
    b.animator->StopPlayback();
    b.animator->SetBool("isJumping", true);
    b.world.Frames(2, 0.25);
    EXPECT_FALSE(b.animator->IsPlaying());
    EXPECT_EQ(b.animator->currentState(), "Run");
    EXPECT_FLOAT_EQ(b.object->localPosition.x, 2.5f);

    // Playing the current state again restarts it, and the transitions are live again.
    EXPECT_TRUE(b.animator->Play("Run"));
    // The boolean was left true while playback was stopped; without clearing it the next frame
    // would take Run straight to Jump. The state time of 0.25 rather than 0.5 then proves that
    // Play began the clip anew.
    b.animator->SetBool("isJumping", false);
    b.world.Frame(0.25);
    EXPECT_EQ(b.animator->stateTime(), 0.25f);
    b.animator->SetBool("isJumping", true);
    b.world.Frame(0.25);
    EXPECT_EQ(b.animator->currentState(), "Jump");
    EXPECT_FALSE(b.animator->Play("Fly"));
}

TEST(AnimatorTest, TransitionsAndTheDefaultMustNameStates) {
    std::string json = kBody;
    std::string bad = json;
    // 12 is the length of the text being replaced, and find stops at its first occurrence, which
    // lies in transitions[0], the index the message must name. The 21 further down is likewise the
    // length of the default state's text.
    bad.replace(bad.find(R"("to": "Jump")"), 12, R"("to": "Jmp")");
    EXPECT_NE(LoadErrorOf(bad).find("test object: object 'Body': Animator: transitions[0]: no state 'Jmp'"),
              std::string::npos)
        << LoadErrorOf(bad);
    bad = json;
    bad.replace(bad.find(R"("defaultState": "Run")"), 21, R"("defaultState": "Walk")");
    EXPECT_NE(LoadErrorOf(bad).find("default state 'Walk'"), std::string::npos) << LoadErrorOf(bad);
    // The unchanged JSON loads, so the errors above come from the replaced names alone.
    EXPECT_EQ(LoadErrorOf(json), "");
}

}  // namespace
}  // namespace qb
