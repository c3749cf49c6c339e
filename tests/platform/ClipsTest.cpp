/*
 * Plays small clips parsed from JSON on a tiny scene and checks which events fire on which frame,
 * which values reach the scene objects and how malformed clips are reported. Most tests build a
 * Player, push clips into it, and then either run harness frames, which advance time, fire events
 * and apply the pose, or call Sample, which applies the pose at the current time and nothing more.
 * ClipProbe sits on the same object as the player and logs what arrives there. The file-based
 * tests point the global resource root at a temporary directory, so they must restore it and clear
 * the clip cache afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "anim/Clips.h"
#include "scene/Resources.h"
#include "scene/SceneLoader.h"
#include "time/Time.h"

namespace qb {
namespace {

// Records clip events by frame and takes the widget properties a clip sets.
class ClipProbe : public Component {
    QB_COMPONENT(ClipProbe)
public:
    static void Describe(Schema<ClipProbe>& s) {
        s.Message("Hit", &ClipProbe::Hit).Message("PlayNext", &ClipProbe::PlayNext);
    }
    // The frame number in front lets a test check timing as well as order: "2:0.5" means the
    // argument "0.5" arrived during frame 2.
    void Hit(std::string what) { log.push_back(std::to_string(Time::frameCount) + ":" + what); }
    // Calls Play from inside the player's own event dispatch, so the player has to cope with its
    // current clip changing under it. The log entry is written first and therefore precedes
    // anything the new clip causes.
    void PlayNext(std::string clip) {
        log.push_back(std::to_string(Time::frameCount) + ":play " + clip);
        object()->Get<Clips>()->Play(clip);
    }
    bool SetAnimated(std::string_view property, float value) override {
        if (property != "alpha") return false;
        alpha = value;
        return true;
    }
    bool SetAnimatedSprite(const std::string& s) override {
        sprite = s;
        return true;
    }

    std::vector<std::string> log;
    // Starts at 1 so that the 0.5 expected halfway through a fade from 0 to 1 can only have come
    // from the clip.
    float alpha = 1;
    std::string sprite;
};
QB_REGISTER(ClipProbe);

// Throws LoadError for a clip that breaks the rules. The name "test.json" stands in for a file
// path and turns up at the front of the error text.
ClipRef MakeClip(const std::string& json) {
    return Clip::FromJson(nlohmann::json::parse(json), "test.json");
}

// The members are initialised in declaration order, so world has to come first: the objects are
// made from it and the components from root. A track with the path "Body" reaches the child, while
// a track without a path acts on root itself, where the probe receives alpha and sprite.
struct Player {
    test::SceneHarness world;
    SceneObject* root = world.Add("Player");
    SceneObject* body = world.Add("Body", root);
    Clips* clips = root->Add<Clips>();
    ClipProbe* probe = root->Add<ClipProbe>();
};

TEST(ClipsTest, EventsFireOncePerPassFromTimeZeroToTheEnd) {
    const std::string events =
        R"("events": [{"time": 0, "message": "Hit", "arg": "0"}, {"time": 0.5, "message": "Hit", "arg": "0.5"},
                      {"time": 1, "message": "Hit", "arg": "1"}])";
    struct Case {
        bool loop;
        std::vector<std::string> expected;
        bool playingAfter;
    } cases[] = {
        {false, {"1:0", "2:0.5", "4:1"}, false},
        // At the wrap the end event and the next loop's event at 0 both fire.
        {true, {"1:0", "2:0.5", "4:1", "4:0", "6:0.5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "once");
        // A new Player for each case gives an empty log and a frame count that starts again at 1,
        // which both expected lists depend on.
        Player p;
        p.clips->clips.push_back(MakeClip(R"({"name": "A", "length": 1, "loop": )" +
                                          std::string(c.loop ? "true" : "false") + ", " + events + "}"));
        ASSERT_TRUE(p.clips->Play("A"));
        p.world.Frames(6, 0.25);
        EXPECT_EQ(p.probe->log, c.expected);
        EXPECT_EQ(p.clips->IsPlaying("A"), c.playingAfter);
    }
}

TEST(ClipsTest, SampleShowsTheCurrentTimeWithoutEvents) {
    Player p;
    SceneObject* flag = p.world.Add("Flag", p.root);
    // One track for each kind of value: a vector, a number, a sprite name and a flag. Numbers
    // blend between keys, while a sprite or flag switches at its key. The event at 0 is there to
    // show that sampling leaves it unfired.
    p.clips->clips.push_back(MakeClip(R"({"name": "Show", "length": 1, "tracks": [
        {"path": "Body", "property": "position", "keys": [[0, [5, 1]], [1, [15, 3]]]},
        {"property": "alpha", "keys": [[0, 0], [1, 1]]},
        {"property": "sprite", "keys": [[0, "a.svg"], [0.75, "b.svg"]]},
        {"path": "Flag", "property": "active", "keys": [[0, false], [0.5, true]]}],
        "events": [{"time": 0, "message": "Hit", "arg": "start"}]})"));

    // First-frame sampling: the pose at 0 shows before any frame ran.
    p.clips->Play("Show");
    p.clips->Sample();
    EXPECT_EQ(p.body->localPosition.x, 5);
    EXPECT_EQ(p.body->localPosition.y, 1);
    EXPECT_EQ(p.probe->sprite, "a.svg");
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_TRUE(p.probe->log.empty());

    // A frame applies the pose without a call to Sample. Halfway through, x is 5 + 0.5 * (15 - 5)
    // = 10, and the flag is already on because a key counts from exactly its own time.
    p.world.Frame(0.5);
    EXPECT_FLOAT_EQ(p.body->localPosition.x, 10);
    EXPECT_FLOAT_EQ(p.probe->alpha, 0.5f);
    EXPECT_TRUE(flag->activeSelf());

    // Stop rewinds, and a sample after it puts the first pose back.
    p.clips->Stop();
    p.clips->Sample();
    EXPECT_FALSE(p.clips->IsPlaying());
    EXPECT_EQ(p.body->localPosition.x, 5);
    EXPECT_FALSE(flag->activeSelf());

    // A clip that ran to its end holds the end values.
    p.clips->Play("Show");
    // Three frames make 1.5 s, more than the clip's length of 1, so the time must stop at 1
    // instead of running on or rewinding as it does after Stop.
    p.world.Frames(3, 0.5);
    EXPECT_FALSE(p.clips->IsPlaying());
    EXPECT_EQ(p.clips->time(), 1);
    p.clips->Sample();
    EXPECT_EQ(p.body->localPosition.x, 15);
    EXPECT_EQ(p.probe->sprite, "b.svg");
}

// The ease is the optional third element of a key and bends the way to the following key. Here the
// value runs from 0 to 10 and is read at 0.5: "in" gives 0.5 * 0.5 * 10 = 2.5, "out" mirrors that
// to 7.5, and "step" holds the first value until the next key.
TEST(ClipsTest, EaseShapesTheSegmentStartingAtItsKey) {
    struct Case {
        const char* ease;
        float atHalf;
    } cases[] = {{"linear", 5}, {"in", 2.5f}, {"out", 7.5f}, {"inout", 5}, {"step", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        Player p;
        p.clips->clips.push_back(MakeClip(R"({"name": "E", "tracks": [{"path": "Body", "property": "rotation",
            "keys": [[0, 0, ")" + std::string(c.ease) +
                                          R"("], [1, 10]]}]})"));
        p.clips->Play("E");
        // SetTime puts the clip at an exact point without running a frame, so the result doesn't
        // depend on frame length.
        p.clips->SetTime(0.5f);
        p.clips->Sample();
        EXPECT_FLOAT_EQ(p.body->localRotation, c.atHalf);
    }
}

// Clip A reaches its end in frame 2, and its event there starts B while A is still being
// processed. Finishing A afterwards must not stop or rewind the clip that replaced it.
TEST(ClipsTest, AnEventMayPlayTheNextClipOnTheSamePlayer) {
    Player p;
    p.clips->clips.push_back(
        MakeClip(R"({"name": "A", "length": 0.5, "events": [{"time": 0.5, "message": "PlayNext", "arg": "B"}]})"));
    p.clips->clips.push_back(MakeClip(R"({"name": "B", "length": 1,
        "tracks": [{"path": "Body", "property": "position.x", "keys": [[0, 0], [1, 100]]}],
        "events": [{"time": 0, "message": "Hit", "arg": "b0"}]})"));
    p.clips->Play("A");
    p.world.Frames(2, 0.25);
    EXPECT_TRUE(p.clips->IsPlaying("B"));
    EXPECT_FALSE(p.clips->IsPlaying("A"));
    // B begins at 0 and gets none of the frame that ended A, so its own event at 0 has to wait for
    // the next frame.
    EXPECT_EQ(p.clips->time(), 0);

    // Frame 3 is B's first: it fires the event at 0 and moves x to 0.25 * 100 = 25.
    p.world.Frame(0.25);
    EXPECT_EQ(p.probe->log, (std::vector<std::string>{"2:play B", "3:b0"}));
    EXPECT_FLOAT_EQ(p.body->localPosition.x, 25);
}

TEST(ClipsTest, OnlyAnEnabledPlayerAdvances) {
    Player p;
    p.clips->playAutomatically = true;
    p.clips->clips.push_back(MakeClip(R"({"name": "Idle", "length": 1, "loop": true,
        "events": [{"time": 0, "message": "Hit", "arg": "idle"}]})"));
    p.clips->SetEnabled(false);
    // These frames still count towards Time::frameCount though the player is disabled, which is
    // why the event is later logged in frame 4.
    p.world.Frames(3, 0.25);
    EXPECT_FALSE(p.clips->IsPlaying());

    p.clips->SetEnabled(true);
    p.world.Frame(0.25);  // Start plays the first clip, and the same frame advances it
    EXPECT_TRUE(p.clips->IsPlaying("Idle"));
    EXPECT_EQ(p.clips->time(), 0.25f);

    // Disabling acts as a pause: the time stays at 0.25 and isn't reset.
    p.clips->SetEnabled(false);
    p.world.Frames(2, 0.25);
    EXPECT_EQ(p.clips->time(), 0.25f);
    EXPECT_EQ(p.probe->log, (std::vector<std::string>{"4:idle"}));
}

// Each message must lead to the faulty spot by clip name, then track with its path and property,
// then key or event. Indices count from zero, so "key 1" is the second key, whose time 0 comes
// after a key at time 1.
TEST(ClipsTest, BadClipsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"name": "A", "tracks": [{"path": "Body", "property": "position.q", "keys": [[0, 1]]}]})",
         "test.json: clip 'A': track 0 ('Body' position.q): unknown property 'position.q'"},
        {R"({"name": "A", "tracks": [{"property": "scale", "keys": [[0, 1]]}]})",
         "clip 'A': track 0 ('' scale): key 0: expected [x, y], found 1"},
        {R"({"name": "A", "tracks": [{"property": "alpha", "keys": [[1, 1], [0, 0]]}]})",
         "track 0 ('' alpha): key 1: keys must be in time order"},
        {R"({"name": "A", "tracks": [{"property": "alpha", "keys": [[0, 1, "bouncy"]]}]})", "key 0: ease must be"},
        {R"({"name": "A", "length": 1, "events": [{"time": 2, "message": "Go"}]})", "lies beyond the length"},
        {R"({"name": "A", "events": [{"time": 0}]})", "clip 'A': event 0: needs a \"message\""},
        {R"({"length": 1})", "test.json: a clip needs a \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            MakeClip(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            // Looks for a fragment only, so a case can leave out the parts of the message it isn't
            // about. The full text is printed on a mismatch.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

class ClipFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Resources::Root();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("quobble-clips-" + std::to_string(getpid()));
        // Must come before the writes, because an ofstream doesn't create missing directories.
        std::filesystem::create_directories(dir_ / "Clips/Vehicle");
        Write(
            "Clips/Vehicle/Jump.json",
            R"({"length": 0.6, "tracks": [{"path": "Body", "property": "position.y", "keys": [[0, 0], [0.3, 20]]}]})");
        Write("Clips/Vehicle/Bad.json", R"({"tracks": [{"path": "Body", "property": "colour", "keys": [[0, 1]]}]})");
        Resources::SetRoot(dir_);
        // Clips cached under the previous root must not answer for paths under the new one.
        // TearDown clears the cache again for the same reason in reverse.
        Clip::ClearCache();
    }
    void TearDown() override {
        Resources::SetRoot(previous_);
        Clip::ClearCache();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is fully on disk before
    // a clip is loaded.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
    // Returns the text of the LoadError, or an empty string if the tree was built, in which case
    // the callers' searches for a fragment fail.
    static std::string ErrorOf(const nlohmann::json& object) {
        try {
            SceneLoader::BuildTree(object, "Scenes/Test.json");
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path previous_, dir_;
};

TEST_F(ClipFilesTest, ClipsComeFromResourceFilesOrInline) {
    // Resource paths leave out the ".json" ending. The file has no "name", so the clip takes the
    // file's name, Jump.
    auto jump = Clip::Load("Clips/Vehicle/Jump");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->name, "Jump");
    EXPECT_EQ(jump->source, "Clips/Vehicle/Jump");
    // A missing file gives null here and no exception. The same gap inside a scene is an error, as
    // the next test shows.
    EXPECT_EQ(Clip::Load("Clips/Vehicle/Missing"), nullptr);

    // The "clips" array may mix resource paths with clips written inline.
    auto built = SceneLoader::BuildTree(nlohmann::json::parse(R"({"name": "Player", "components": [{"type": "Clips",
        "clips": ["Clips/Vehicle/Jump", {"name": "Wave", "length": 2, "loop": true}]}]})"),
                                        "Scenes/Test.json");
    Clips* clips = built->Get<Clips>();
    ASSERT_TRUE(clips);
    EXPECT_EQ(clips->GetClipLength("Jump"), 0.6f);
    EXPECT_EQ(clips->GetClipLength("Wave"), 2);
    EXPECT_EQ(clips->clips[0], jump);  // loaded once
    EXPECT_FALSE(clips->HasClip("DriveOut"));
}

TEST_F(ClipFilesTest, ABadClipFileFailsTheSceneNamingBoth) {
    std::string error = ErrorOf(nlohmann::json::parse(
        R"({"name": "Player", "components": [{"type": "Clips", "clips": ["Clips/Vehicle/Bad"]}]})"));
    // The outer part of the message names the scene and the field with its index, and the inner
    // part names the clip file and what is wrong in it.
    EXPECT_NE(error.find("Scenes/Test.json: field 'clips[0]'"), std::string::npos) << error;
    EXPECT_NE(error.find((dir_ / "Clips/Vehicle/Bad.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find("unknown property 'colour'"), std::string::npos) << error;

    error = ErrorOf(nlohmann::json::parse(
        R"({"name": "Player", "components": [{"type": "Clips", "clips": ["Clips/Vehicle/Nope"]}]})"));
    EXPECT_NE(error.find("no clip file 'Clips/Vehicle/Nope'"), std::string::npos) << error;
}

}  // namespace
}  // namespace qb
