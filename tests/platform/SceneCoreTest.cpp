#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SceneHarness.h"
#include "base/Log.h"
#include "physics/Collider.h"
#include "scene/Resources.h"
#include "scene/SceneLoader.h"
#include "scene/Scenes.h"
#include "scene/Template.h"

using namespace qb;
using qb::test::SceneHarness;

namespace {

// Records its hooks and runs the routines the tests hand it.
class Probe : public Component {
    QB_COMPONENT(Probe)
public:
    static void Describe(Schema<Probe>& s) {
        // These strings are the names used from outside the class: "count" and "target" as keys in
        // the JSON texts, "Bump" in Invoke and "Add" in SendMessage. Renaming one breaks those
        // users at run time, not at compile time.
        s.Field("count", &Probe::count).Field("target", &Probe::target).Message("Bump", &Probe::Bump);
        s.Field("prefab", &Probe::prefab);
        s.Message("Add", &Probe::Add);
    }
    // Each hook appends one letter, so the log shows both order and number of calls: "AESD" means
    // awake, enabled, started, then disabled.
    void Awake() override { log += "A"; }
    void OnEnable() override { log += "E"; }
    void Start() override { log += "S"; }
    void OnDisable() override { log += "D"; }
    void OnDestroy() override { log += "X"; }
    void Bump() { ++count; }
    void Add(int n) { count += n; }

    int count = 0;
    SceneObject* target = nullptr;
    TemplateRef prefab;
    // Not described in the schema, yet copied when a live object is instantiated; the copy test
    // depends on that to tell inherited letters from new ones.
    std::string log;
};
QB_REGISTER(Probe);

// An object nested `levels` deep: a chain of objects whose last one is `leaf`.
std::string Chain(int levels, const std::string& leaf = R"({"name":"leaf"})") {
    std::string text;
    // Counting from 1 leaves room for the leaf: Chain(3) wraps it in two objects and Chain(1) is
    // the leaf alone. The text is built by appending, without recursion, so 100000 levels are no
    // problem here.
    for (int i = 1; i < levels; ++i)
        text += R"({"name":"n","children":[)";
    text += leaf;
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

// Adds one to the counter after each wait, so the counter equals the number of waits completed.
// The coroutine keeps just the pointer: the counter must live as long as the routine can still be
// resumed.
Routine Tick(int* counter, double wait, int times, bool scaled) {
    for (int i = 0; i < times; ++i) {
        if (scaled)
            co_await WaitSeconds(wait);
        else
            co_await WaitRealSeconds(wait);
        ++*counter;
    }
}

}  // namespace

TEST(Routines, ScaledWaitsFollowTimeScaleAndRealWaitsDoNot) {
    SceneHarness h;
    auto* o = h.Add("o");
    int scaled = 0, real = 0;
    o->StartRoutine(Tick(&scaled, 1.0, 1, true));
    o->StartRoutine(Tick(&real, 1.0, 1, false));
    // Set after both routines have begun waiting, so a wait already in progress has to follow the
    // new scale too.
    Time::timeScale = 0.5f;
    h.Run(1.1);  // 1.1 real seconds, 0.55 scaled
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    // The total is now 2.1 real seconds, or 1.05 scaled, which is past the one-second scaled wait.
    h.Run(1.0);
    EXPECT_EQ(scaled, 1);
    // The scale is static, so leaving it at 0.5 would slow the tests that run afterwards.
    Time::timeScale = 1;
}

TEST(Routines, ShortWaitsTakeAtLeastAFrameEach) {
    // n waits of 0.5/n seconds: never more than one per frame, all done by 0.5 s when frames are shorter.
    struct Case {
        int n;
        int framesAtLeast;
    };
    for (Case c : {Case{10, 10}, Case{30, 30}, Case{60, 60}}) {
        SceneHarness h;
        auto* o = h.Add("o");
        int done = 0;
        o->StartRoutine(Tick(&done, 0.5 / c.n, c.n, true));
        int frames = 0;
        // The cap of 1000 frames turns a routine that never finishes into a failed expectation
        // instead of an endless loop.
        while (done < c.n && frames < 1000) {
            h.Frame();
            ++frames;
        }
        EXPECT_EQ(done, c.n);
        EXPECT_GE(frames, c.framesAtLeast) << c.n;
        // Together with the lower bound this allows 30 or 31 frames for 30 waits and exactly 60
        // for 60 waits, where each wait of 1/120 s still costs a frame of its own.
        EXPECT_LE(frames, std::max(c.n, 31)) << c.n;
    }
}

TEST(Routines, NextFrameAndEndOfFrame) {
    SceneHarness h;
    auto* o = h.Add("o");
    std::vector<std::string> order;
    // The vector comes in as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object and are lost if that goes first.
    auto r = [](std::vector<std::string>* out) -> Routine {
        out->push_back("start");
        co_await EndOfFrame();
        out->push_back("eof");
        co_await NextFrame();
        out->push_back("next");
    };
    o->StartRoutine(r(&order));
    EXPECT_EQ(order, std::vector<std::string>{"start"});  // runs at once up to its first wait
    h.Frame();
    // The end-of-frame wait is over within the very frame that follows the start, but the
    // next-frame wait begun there has to last until another frame.
    EXPECT_EQ(order, (std::vector<std::string>{"start", "eof"}));
    h.Frame();
    EXPECT_EQ(order.back(), "next");
}

TEST(Routines, StopAllStopByNameAndStopFromInside) {
    SceneHarness h;
    auto* o = h.Add("o");
    int a = 0, b = 0;
    o->StartRoutine(Tick(&a, 0.1, 100, true), "A");
    o->StartRoutine(Tick(&b, 0.1, 100, true), "B");
    h.Run(0.25);
    o->StopRoutines("A");
    // The count at the moment of the stop is kept, because how many waits fit into 0.25 s is not
    // the point; that it no longer grows is.
    int a0 = a;
    h.Run(0.5);
    EXPECT_EQ(a, a0);
    // By now 0.75 s have passed, room for about seven waits of 0.1 s, so a value above 3 shows
    // that stopping "A" left "B" running.
    EXPECT_GT(b, 3);
    o->StopAllRoutines();
    int b0 = b;
    h.Run(0.5);
    EXPECT_EQ(b, b0);

    // A routine that stops every routine of its object, itself included, then starts a new one.
    int fresh = 0;
    auto self = [](SceneObject* obj, int* out) -> Routine {
        co_await WaitSeconds(0.1);
        // The routine is still executing when it stops itself. It carries on to its next co_await
        // and is not resumed from there, while the Tick started after the stop must survive it.
        obj->StopAllRoutines();
        obj->StartRoutine(Tick(out, 0.1, 1, true));
        co_await WaitSeconds(0.1);
        *out += 100;  // never reached
    };
    o->StartRoutine(self(o, &fresh));
    h.Run(0.5);
    // One comes from the new Tick; 101 would mean that the stopped routine had been resumed.
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(h.scene().routineCount(), 0);
}

TEST(Routines, EndWithTheirObjectAndWhenItIsSwitchedOff) {
    SceneHarness h;
    auto* o = h.Add("o");
    auto* p = h.Add("p");
    int a = 0, b = 0;
    o->StartRoutine(Tick(&a, 0.1, 100, true));
    p->StartRoutine(Tick(&b, 0.1, 100, true));
    h.Run(0.15);
    // The two ways a routine loses its object: switched off here, destroyed on the next line. Each
    // had time for one wait of 0.1 s in the 0.15 s before.
    o->SetActive(false);
    Destroy(p);
    h.Run(0.5);
    EXPECT_EQ(a, 1);
    EXPECT_LE(b, 1);
    // The routines are dropped from the scene's count, not merely held back until the object is
    // switched on again.
    EXPECT_EQ(h.scene().routineCount(), 0);
}

TEST(Invokes, DelayedAndRepeatingCallsByName) {
    SceneHarness h;
    auto* o = h.Add("o");
    auto* p = o->Add<Probe>();
    // The first number is the delay and the second the interval, so calls fall due at 1.5, 3.0 and
    // 4.5 s. The checks at 1.4, 1.6 and 4.6 s therefore see 0, 1 and 3.
    p->InvokeRepeating("Bump", 1.5f, 1.5f);
    h.Run(1.4);
    EXPECT_EQ(p->count, 0);
    h.Run(0.2);
    EXPECT_EQ(p->count, 1);
    h.Run(3.0);
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->IsInvoking("Bump"));
    p->CancelInvoke("Bump");
    h.Run(3.0);
    EXPECT_EQ(p->count, 3);
    p->Invoke("Bump", 0.5f);
    h.Run(1.0);
    EXPECT_EQ(p->count, 4);
    // A single Invoke is forgotten once it has fired, whereas the repeating one above stayed
    // pending until it was cancelled.
    EXPECT_FALSE(p->IsInvoking("Bump"));
}

TEST(Hierarchy, ActiveInHierarchyAndHookOrder) {
    SceneHarness h;
    auto* parent = h.Add("parent");
    auto* child = h.Add("child", parent);
    auto* p = child->Add<Probe>();
    // Awake and OnEnable run inside Add itself; Start waits for the first frame.
    EXPECT_EQ(p->log, "AE");
    h.Frame();
    EXPECT_EQ(p->log, "AES");
    parent->SetActive(false);
    // Switching the parent off leaves the child's own flag alone. The child is inactive just
    // through its parent, yet its components still get OnDisable.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(p->log, "AESD");
    parent->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_EQ(p->log, "AESDE");  // Awake and Start happen once
    Destroy(parent);
    h.Frame();
    EXPECT_EQ(h.scene().roots().size(), 0u);
}

TEST(Hierarchy, InactiveObjectWakesAtFirstActivation) {
    SceneHarness h;
    auto* o = h.Add("o");
    o->SetActive(false);
    auto* p = o->Add<Probe>();
    // Nothing runs for a component added to an inactive object, not even Awake, and frames passing
    // do not change that.
    EXPECT_EQ(p->log, "");
    h.Frame();
    EXPECT_EQ(p->log, "");
    o->SetActive(true);
    h.Frame();
    EXPECT_EQ(p->log, "AES");
}

TEST(Hierarchy, FindByTagSeesOnlyActiveObjectsInSceneOrder) {
    SceneHarness h;
    auto* a = h.Add("a");
    auto* b = h.Add("b", a);
    auto* c = h.Add("c");
    auto* d = h.Add("d", c);
    for (auto* o : {a, b, c, d})
        o->tag = "Home";
    // With its tag cleared, a no longer matches, but it stays active and so does not hide its
    // child b.
    a->tag = "";
    c->SetActive(false);
    auto found = FindObjectsWithTag("Home");
    // Switching c off also hides d beneath it, although d's own flag is still on; that leaves b.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], b);
    c->SetActive(true);
    found = FindObjectsWithTag("Home");
    // Scene order is depth first: b under the first root, then the second root c, then its child
    // d.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], c);
    EXPECT_EQ(found[2], d);
    Destroy(d);
    // No frame has run since Destroy, so a destroyed object must drop out of searches at once.
    EXPECT_EQ(FindObjectsWithTag("Home").size(), 2u);
}

TEST(Hierarchy, WorldPlacementAndPaths) {
    SceneHarness h;
    auto* a = h.Add("Road");
    a->localPosition = {100, 50};
    a->localScale = {2, 2, 1};
    auto* b = h.Add("Lane", a);
    b->localPosition = {10, 5};
    // The parent's scale applies to the child's offset before its position is added: 100 + 2 * 10
    // = 120 and 50 + 2 * 5 = 60.
    EXPECT_EQ(b->WorldPosition(), (Vec3{120, 60, 0}));
    b->SetWorldPosition({0, 0, 0});
    // The same sum undone: (0 - 100) / 2 = -50.
    EXPECT_NEAR(b->localPosition.x, -50, 1e-4);
    EXPECT_EQ(a->Find("Lane"), b);
    EXPECT_EQ(b->Path(), "Road/Lane");
    h.Add("Second", a);
    // Lane was child 0 and Second child 1; moving Lane to index 1 makes them change places.
    b->SetSiblingIndex(1);
    EXPECT_EQ(a->Child(1), b);
}

TEST(Hierarchy, InstantiateOfALiveObjectCopiesItAsItIsNow) {
    SceneHarness h;
    auto* content = h.Add("Content");
    auto* row = h.Add("Row", content);
    row->tag = "Row";
    row->localPosition = {5, -20};
    row->localScale = {2, 3, 1};
    auto* probe = row->Add<Probe>();
    probe->count = 3;
    h.Add("Label", row)->SetActive(false);
    h.Add("Gone", row)->Add<Collider>();
    // Child 0 is Label, so this is Gone. The frame that follows also gives the probe its Start,
    // which brings its log to "AES" before the copy is made.
    Destroy(row->Child(1));
    h.Frame();
    row->Add<Collider>();  // registered with physics by address: not copied
    // Cleared here so that the line count at the end covers just the copying and the frame after
    // it.
    Log::Clear();

    SceneObject* copy = Instantiate(*row, content);
    ASSERT_EQ(content->childCount(), 2);
    EXPECT_EQ(content->Child(1), copy);
    EXPECT_EQ(copy->name, "Row");
    EXPECT_EQ(copy->tag, "Row");
    EXPECT_EQ(copy->localPosition, (Vec3{5, -20, 0}));
    EXPECT_EQ(copy->localScale, (Vec3{2, 3, 1}));
    ASSERT_EQ(copy->childCount(), 1);  // the destroyed child is not copied
    EXPECT_FALSE(copy->Child(0)->activeSelf());
    auto* copied = copy->Get<Probe>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, probe);
    EXPECT_EQ(copied->count, 3);
    // The copy runs its own hooks from the start, after what it copied.
    EXPECT_EQ(copied->log, "AESAE");
    h.Frame();
    EXPECT_EQ(copied->log, "AESAES");
    // Changing the original afterwards shows that the two components share no state.
    probe->Bump();
    EXPECT_EQ(copied->count, 3);
    EXPECT_EQ(copy->Get<Collider>(), nullptr);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

class TemplateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("qb-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Game/Prefab/Things");
        std::filesystem::create_directories(dir_ / "Scenes");
        Resources::SetRoot(dir_);
    }
    void TearDown() override {
        // The root is static, so it is set back to the real resources for the tests that follow,
        // before the folder it points to disappears.
        Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary: it is closed, and the text flushed, by the end of the statement,
    // so a load right afterwards reads the full file. An existing file is replaced. The folder
    // must already exist, as opening a stream creates none.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::filesystem::path dir_;
};

TEST_F(TemplateFiles, InstantiateKeepsLocalPlacementAndResolvesInnerPaths) {
    Write("Game/Prefab/Things/B.json",
          R"({"name":"B","position":[3,4],"scale":[2,2],"components":[{"type":"Probe","count":7,"target":"Inner"}],
              "children":[{"name":"Inner","position":[1,1]}]})");
    Write("Game/Prefab/Things/A.json", R"({"name":"A"})");
    // B was written first but A is expected first, so the result must not follow the order in
    // which the files were made.
    auto all = Resources::LoadAll("Game/Prefab/Things");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "A");
    EXPECT_EQ(all[1]->Get<Probe>()->count, 7);

    SceneHarness h;
    auto* parent = h.Add("Lane");
    parent->localPosition = {100, 0};
    auto* one = Instantiate(all[1], parent);
    auto* two = Instantiate(all[1], parent);
    // The template's own position is kept relative to the parent, not turned into a world
    // position: 100 + 3 gives the world x of 103.
    EXPECT_EQ(one->localPosition, (Vec3{3, 4, 0}));
    EXPECT_EQ(one->WorldPosition(), (Vec3{103, 4, 0}));
    // The path "Inner" has to lead to the Inner of the same copy. Two copies are made because a
    // target still pointing into the template, or shared between them, would go unnoticed with
    // one.
    EXPECT_EQ(one->Get<Probe>()->target, one->Find("Inner"));
    EXPECT_NE(one->Get<Probe>()->target, two->Get<Probe>()->target);
    EXPECT_EQ(one->Get<Probe>()->log, "AE");
}

TEST_F(TemplateFiles, BadFilesNameTheFileAndTheName) {
    std::filesystem::create_directories(dir_ / "Clips");
    // The column in the expected message is that of the number's last character: 1e400 fills
    // columns 28 to 32 here and 25 to 29 in the clip below.
    Write("Game/Prefab/Things/Huge.json", R"({"name":"Huge","position":[1e400,0]})");
    Write("Clips/Huge.json", R"({"name":"Huge","length":1e400})");
    struct Case {
        std::string text;
        const char* mentions;
        // The clip case keeps this default although its expected text names Huge.json, so its
        // message must name both the scene and the clip. The template case asks for Huge.json
        // instead.
        const char* file = "Bad.json";  // the file at fault
    };
    // A message fragment is matched rather than the full text. 1e400 is beyond a double and fails
    // in the JSON parser; 1e300 parses, but exceeds a float's maximum of about 3.4e38 and is
    // refused by the field.
    const Case cases[] = {
        // Numbers too large for a double, in the scene, a template and a clip; one too large for a float.
        {R"({"objects":[{"name":"x","position":[1e400,0]}]})", "number overflow parsing '1e400'"},
        {R"({"objects":[{"template":"Game/Prefab/Things/Huge"}]})",
         "Huge.json: not valid JSON, parse error at line 1, column 32: number overflow", "Huge.json"},
        {R"({"objects":[{"name":"x","components":[{"type":"Clips","clips":["Clips/Huge"]}]}]})",
         "Huge.json: not valid JSON, parse error at line 1, column 29: number overflow"},
        {R"({"objects":[{"name":"x","position":[1e300,0]}]})", "field 'x.position': expected [x, y]"},
        {R"({"objects":[{"name":"x","components":[{"type":"Probe","count":1,"target":7}]}]})", "field 'target'"},
        // A button's target that is no path used to throw from the JSON library when it was resolved.
        {R"({"objects":[{"name":"x","components":[{"type":"Button","onClick":[{"target":7,"message":"Bump"}]}]}]})",
         "field 'onClick[0].target': expected an object path, found 7"},
        // A wrong-typed value nested deep is described, not written out.
        {R"({"objects":[{"name":"x","position":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         "found [[[[[...]]]]]"},
        // Control characters in a key or name are escaped: the message stays one line.
        {"{\"objects\":[{\"name\":\"x\\ny\",\"bad\\u0001key\\n\":1}]}",
         "object 'x\\ny': unknown key 'bad\\u0001key\\n'"},
        {R"({"objects":[{"name":"x","components":[{"type":"Nope"}]}]})", "unknown component 'Nope'"},
        {R"({"objects":[{"name":"x","components":[{"type":"Probe","colour":1}]}]})", "no field 'colour'"},
        {R"({"objects":[{"name":"x","components":[{"type":"Probe","count":"many"}]}]})", "count"},
        {R"({"objects":[{"name":"x","components":[{"type":"Probe","target":"Nowhere/Else"}]}]})", "Nowhere/Else"},
        {R"({"objects":[{"name":"x","wobble":true}]})", "unknown key 'wobble'"},
        {R"({"objects":[{"template":"Game/Prefab/Things/Missing"}]})", "Game/Prefab/Things/Missing"},
        {R"({"objects":[)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        Write("Scenes/Bad.json", c.text);
        try {
            // The load has to throw; reaching the next line means that a bad file was accepted.
            SceneLoader::Load(dir_ / "Scenes/Bad.json", "Bad");
            ADD_FAILURE() << "loaded: " << c.text;
        } catch (const LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
            // The bound matters most for the value made of 200000 brackets, which would otherwise
            // be echoed into the message.
            EXPECT_LT(what.size(), 300u) << what;
        }
    }
}

TEST_F(TemplateFiles, ATemplateThatContainsItselfIsRefusedNamingTheFilesOfTheCycle) {
    // Gives a template whose single child is another template, which is the containment the cycles
    // below are built from.
    const auto Containing = [](const char* name, const char* inner) {
        return std::string(R"({"name":")") + name + R"(","children":[{"template":"Game/Prefab/Things/)" + inner +
               R"("}]})";
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> contains;  // template, the template it holds
        // The list starts with the file whose child closes the loop. For "two", the scene opens A,
        // A opens B and B asks for A again, so the message reads B -> A -> B.
        std::vector<const char*> cycle;                             // the files named, in order
    };
    const Case cases[] = {
        {"itself", {{"A", "A"}}, {"A", "A"}},
        {"two", {{"A", "B"}, {"B", "A"}}, {"B", "A", "B"}},
        {"three", {{"A", "B"}, {"B", "C"}, {"C", "A"}}, {"C", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A.json has different contents from case to case, so a template remembered from an
        // earlier one must not stand in for it.
        Resources::ClearCache();
        for (auto [name, inner] : c.contains)
            Write(std::string("Game/Prefab/Things/") + name + ".json", Containing(name, inner));
        Write("Scenes/Loop.json", R"({"objects":[{"template":"Game/Prefab/Things/A"}]})");
        std::string cycle;
        // Builds the full text expected, with complete file paths, because the message is compared
        // as a whole below.
        for (const char* name : c.cycle)
            cycle += (cycle.empty() ? "" : " -> ") + (dir_ / "Game/Prefab/Things" / name).string() + ".json";
        try {
            SceneLoader::Load(dir_ / "Scenes/Loop.json", "Loop");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), "template cycle: " + cycle);
        }
        // Asking again, this time without a scene, must fail as well: the refused load may not
        // leave a half-built A behind that a later request would get.
        EXPECT_THROW(Resources::LoadTemplate("Game/Prefab/Things/A"), LoadError);
        for (auto [name, inner] : c.contains)
            std::filesystem::remove(dir_ / "Game/Prefab/Things" / (std::string(name) + ".json"));
    }
}

TEST_F(TemplateFiles, ATemplateMayNameItselfInAFieldAndHoldAnotherTwice) {
    Write("Game/Prefab/Things/Spawner.json",
          R"({"name":"Spawner","components":[{"type":"Probe","prefab":"Game/Prefab/Things/Spawner"}]})");
    Write("Game/Prefab/Things/Pair.json",
          R"({"name":"Pair","children":[{"template":"Game/Prefab/Things/Spawner"},
                                        {"template":"Game/Prefab/Things/Spawner"}]})");
    TemplateRef spawner = Resources::LoadTemplate("Game/Prefab/Things/Spawner");
    ASSERT_NE(spawner, nullptr);
    // A field refers to a template without containing it, so naming itself is no cycle, and the
    // reference leads to the very template being loaded.
    EXPECT_EQ(spawner->Get<Probe>()->prefab, spawner);
    // The second child repeats a template that has already been completed, not one still being
    // loaded, so it must not be taken for a cycle.
    TemplateRef pair = Resources::LoadTemplate("Game/Prefab/Things/Pair");
    ASSERT_NE(pair, nullptr);
    SceneHarness h;
    SceneObject* made = Instantiate(pair, h.Add("Parent"));
    ASSERT_EQ(made->childCount(), 2);
    // The reference still works from a copy inside a copy: it is read from an instance of Spawner
    // and used to make a further one.
    EXPECT_EQ(Instantiate(made->Child(0)->Get<Probe>()->prefab, made)->name, "Spawner");
    // A template that names itself holds itself through its prototype; let go of it so the test leaks nothing.
    spawner->Get<Probe>()->prefab.reset();
}

TEST_F(TemplateFiles, ObjectsNestAtMostTheLimitDeepTemplatesIncluded) {
    constexpr int kMax = SceneLoader::kMaxDepth;
    Write("Game/Prefab/Things/Ten.json", Chain(10));
    struct Case {
        const char* name;
        std::string tree;
        bool loads;
    };
    // A template's own levels count towards the limit. Chain(kMax - 9, ...) has kMax - 10
    // wrappers, and the ten levels of Ten bring it to exactly kMax; one more wrapper gives kMax +
    // 1.
    const Case cases[] = {
        {"at the limit", Chain(kMax), true},
        {"one deeper", Chain(kMax + 1), false},
        {"far deeper", Chain(100000), false},
        {"a template at the limit", Chain(kMax - 9, R"({"template":"Game/Prefab/Things/Ten"})"), true},
        {"a template one deeper", Chain(kMax - 8, R"({"template":"Game/Prefab/Things/Ten"})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Scenes/Deep.json", R"({"objects":[)" + c.tree + "]}");
        if (!c.loads) {
            try {
                SceneLoader::Load(dir_ / "Scenes/Deep.json", "Deep");
                ADD_FAILURE() << "loaded";
            } catch (const LoadError& e) {
                EXPECT_NE(std::string(e.what()).find("nested more than " + std::to_string(kMax) + " levels deep"),
                          std::string::npos)
                    << e.what();
            }
            continue;
        }
        // The deepest tree allowed also runs a frame, is found by path and is destroyed with its scene.
        SceneHarness h;
        // The engine takes over the loaded scene, so h.scene() below is that scene and not the one
        // the harness started with.
        h.engine().Adopt(SceneLoader::Load(dir_ / "Scenes/Deep.json", "Deep"));
        h.Frames(2);
        SceneObject* o = h.scene().roots().front().get();
        // The root counts as level 1, the same way Chain counts, so the result can be compared
        // with kMax directly.
        int depth = 1;
        for (; o->childCount() > 0; o = o->Child(0))
            ++depth;
        EXPECT_EQ(depth, kMax);
        EXPECT_EQ(o->name, "leaf");
    }
}

TEST_F(TemplateFiles, SceneReferencesAndButtonStyleEvents) {
    // Two forms of path: "Canvas" is looked up from the scene's roots, although the probe sits
    // below it, and "./Row" from the object that holds the field.
    Write(
        "Scenes/Ok.json",
        R"({"objects":[{"name":"Canvas","children":[{"name":"Score","components":[{"type":"Probe","target":"Canvas"}]},
                    {"name":"List","components":[{"type":"Probe","target":"./Row"}],"children":[{"name":"Row"}]}]}]})");
    auto scene = SceneLoader::Load(dir_ / "Scenes/Ok.json", "Ok");
    auto* score = scene->Root("Canvas")->Find("Score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Get<Probe>()->target, scene->Root("Canvas"));
    // A path from the field's own object.
    auto* list = scene->Root("Canvas")->Find("List");
    EXPECT_EQ(list->Get<Probe>()->target, list->Find("Row"));
    // The return value tells whether a component took the message, which is why the unknown name
    // below gives false rather than an error.
    EXPECT_TRUE(score->SendMessage("Add", Arg{5}));
    EXPECT_EQ(score->Get<Probe>()->count, 5);
    EXPECT_FALSE(score->SendMessage("Unknown"));
}

namespace {

// One string for all tickers, so the order of calls across objects can be read from it. It is
// returned by reference so that tests can clear it.
std::string& HookLog() {
    static std::string log;
    return log;
}

// Writes its name at each Update and FixedUpdate, and runs what the test hands it from its Update.
class Ticker : public Component {
    QB_COMPONENT(Ticker)
public:
    void Update() override {
        HookLog() += object()->name;
        // The function is taken out of the member before it is called, so it runs once and the
        // next frame is undisturbed. The name is written first, so whatever the action does, this
        // ticker's own call is already on record.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    // Writes the same text as Update, so a test must keep the two apart by the frame length or by
    // calling FixedStep itself.
    void FixedUpdate() override { HookLog() += object()->name; }
    std::function<void()> onUpdate;
};
QB_REGISTER(Ticker);

// A subclass that never registered: its own hooks still run, and lookups still find it as a Ticker.
class LoudTicker : public Ticker {
public:
    // Does not call the base version, so a LoudTicker leaves "!" and never its object's name.
    void Update() override { HookLog() += "!"; }
};

class Marker : public Component {
    // Has no behaviour: it is a component of another type, put ahead of the ticker so that a
    // lookup has something to pass over.
    QB_COMPONENT(Marker)
};
QB_REGISTER(Marker);

}  // namespace

TEST(Hooks, FrameCallsKeepJoinOrderWhileComponentsSwitchOnAndOff) {
    // Objects a, b, c and d join in that order. During one frame b's Update does something; the next frame shows
    // the order settled.
    struct Case {
        const char* name;
        // Gets the other three objects; b is left out because it is the one whose Update is
        // running.
        std::function<void(SceneObject* a, SceneObject* c, SceneObject* d)> during;  // in b's Update
        const char* thisFrame;
        const char* nextFrame;
    };
    const Case cases[] = {
        {"nothing", [](SceneObject*, SceneObject*, SceneObject*) {}, "abcd", "abcd"},
        {"switches c off", [](SceneObject*, SceneObject* c, SceneObject*) { c->SetActive(false); }, "abd", "abd"},
        {"destroys c", [](SceneObject*, SceneObject* c, SceneObject*) { Destroy(c); }, "abd", "abd"},
        {"switches a off and on",
         [](SceneObject* a, SceneObject*, SceneObject*) {
             // a was already called in this frame. Leaving and rejoining must neither call it
             // twice, giving "abcda", nor move it to the back for the next frame, giving "bcda".
             a->SetActive(false);
             a->SetActive(true);
         },
         "abcd", "abcd"},
        {"disables d's ticker", [](SceneObject*, SceneObject*, SceneObject* d) { d->Get<Ticker>()->SetEnabled(false); },
         "abc", "abc"},
        // Behind the call in progress, a switched-on component waits for the next frame; ahead of it, it is called.
        {"switches a back on", [](SceneObject* a, SceneObject*, SceneObject*) { a->SetActive(true); }, "bcd", "abcd"},
        {"switches d back on", [](SceneObject*, SceneObject*, SceneObject* d) { d->SetActive(true); }, "abcd", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        std::vector<SceneObject*> o;
        for (const char* name : {"a", "b", "c", "d"}) {
            o.push_back(h.Add(name));
            o.back()->Add<Ticker>();
        }
        h.Frame();  // every ticker starts
        const std::string name = c.name;
        // These two cases need the object off before the measured frame starts. It has had its
        // Start by then, so nothing but its place in the order is being tested.
        if (name == "switches a back on") o[0]->SetActive(false);
        if (name == "switches d back on") o[3]->SetActive(false);
        // Captures by reference, which holds because the action is used up in the next frame,
        // while c and o are still in scope.
        o[1]->Get<Ticker>()->onUpdate = [&] { c.during(o[0], o[2], o[3]); };
        // A frame of no fixed step, so only Update writes.
        HookLog().clear();
        h.Frame(0.001);
        EXPECT_EQ(HookLog(), c.thisFrame);
        HookLog().clear();
        h.Frame(0.001);
        EXPECT_EQ(HookLog(), c.nextFrame);
    }
}

TEST(Hooks, FixedStepsCallTheReadyComponentsInJoinOrder) {
    SceneHarness h;
    for (const char* name : {"a", "b", "c"})
        h.Add(name)->Add<Ticker>();
    SceneObject* late = h.Add("d");  // not started yet: no fixed step before its Start
    late->Add<Ticker>();
    HookLog().clear();
    h.FixedStep();
    // No frame has run yet, so none of the four has started, and a fixed step alone does not start
    // them.
    EXPECT_EQ(HookLog(), "");
    // Gives all four their Start. It also runs their Updates, so the log is cleared again before
    // the fixed step is measured.
    h.Frame(0.001);
    HookLog().clear();
    h.FixedStep();
    EXPECT_EQ(HookLog(), "abcd");
}

TEST(Components, LookupByTypeFindsSubclassesAndUnregisteredOnesRunTheirOwnHooks) {
    SceneHarness h;
    SceneObject* plain = h.Add("p");
    plain->Add<Marker>();
    plain->Add<Ticker>();
    SceneObject* loud = h.Add("l");
    loud->Add<Marker>();
    loud->Add<LoudTicker>();
    const struct {
        SceneObject* object;
        bool isTicker, isLoud;
    } cases[] = {{plain, true, false}, {loud, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->name);
        // Asked twice: the second answer comes from the type's record.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.object->Get<Ticker>() != nullptr, c.isTicker);
            EXPECT_EQ(c.object->Get<LoudTicker>() != nullptr, c.isLoud);
            EXPECT_NE(c.object->Get<Marker>(), nullptr);
            // A component is matched by its base class too, and the first match wins: here that is
            // the Marker, which was added before the ticker.
            EXPECT_EQ(c.object->Get<Component>(), c.object->components().front().get());
        }
    }
    h.Frame();
    HookLog().clear();
    h.Frame(0.001);
    // p writes its name through Ticker and l writes "!" through its override, so the unregistered
    // class is not run as its registered base.
    EXPECT_EQ(HookLog(), "p!");
}

// A scene change happens at the end of a frame; the new scene's first picture waits for its first frame, when its
// objects have started and taken their opening pose.
TEST_F(TemplateFiles, AReloadedSceneIsFirstDrawnAfterItsFirstFrame) {
    Write("Scenes/Ok.json", R"({"objects":[{"name":"Thing","components":[{"type":"Probe"}]}]})");
    struct Watched : Display {
        bool watched() const override { return true; }
    };
    Engine engine;
    Platform platform;
    platform.display = std::make_unique<Watched>();
    engine.Install(std::move(platform));
    std::vector<std::string> drawn;  // the probe's hooks as each picture is drawn
    engine.pictureDrawn = [&](Video&) { drawn.push_back(engine.scene()->Root("Thing")->Get<Probe>()->log); };
    engine.LoadScene("Ok");
    engine.Frame(1.0 / 60);
    Scenes::Reload();
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(drawn, (std::vector<std::string>{"AES", "AES"}));
    engine.Adopt(nullptr);
}
