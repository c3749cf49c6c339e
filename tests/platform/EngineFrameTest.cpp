#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneHarness.h"
#include "SilentAudio.h"
#include "input/Input.h"
#include "time/Clock.h"
#include "time/DateTime.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutRect.h"

namespace qb {
namespace {

// What the frame asked of each backend, in order, with the seconds it passed on.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void Note(const std::string& what, double dt = -1) {
    Calls().push_back(dt < 0 ? what : what + " " + std::to_string(static_cast<int>(dt * 1000)));
}

struct LoggedDisplay : Display {
    void BeginFrame(InputBackend& input) override {
        Note("display");
        input.Advance();
    }
    bool watched() const override { return true; }
    void Present(Video&) override { Note("present"); }
};
struct LoggedInput : InputBackend {
    void Advance() override {
        Input::BeginFrame();
        Note("input");
    }
};
struct LoggedHttp : HttpBackend {
    void Start(std::shared_ptr<HttpRequest>) override {}
    void Poll() override { Note("http"); }
};
struct LoggedAds : AdNetwork {
    void Initialize(const std::string&) override {}
    void Initialize(std::function<void(bool)>) override {}
    std::shared_ptr<BannerView> CreateBanner(const std::string&) override { return nullptr; }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override { return nullptr; }
    RewardedVideo& rewardedVideo() override { std::abort(); }
    void Update(double dt) override { Note("ads", dt); }
};
struct LoggedVideos : EngineAds {
    bool IsReady() const override { return false; }
    bool Show(std::function<void(AdShowResult)>) override { return false; }
    void Update(double dt) override { Note("videos", dt); }
};
struct LoggedAudio : SilentAudio {
    void Update(double dt) override {
        SilentAudio::Update(dt);
        Note("audio", dt);
    }
};
struct LoggedNotifications : NotificationService {
    void RegisterChannel(const NotificationChannel&) override {}
    void Send(const Notification&) override {}
    void CancelAll() override {}
    std::vector<Notification> Pending() const override { return {}; }
    void Update(double dt) override { Note("notifications", dt); }
};

class Stepper : public Component {
    QB_COMPONENT(Stepper)
public:
    void FixedUpdate() override { Note("fixed step"); }
    void Update() override { Note("update"); }
};
QB_REGISTER(Stepper);

Platform LoggedPlatform() {
    Platform p;
    p.display = std::make_unique<LoggedDisplay>();
    p.input = std::make_unique<LoggedInput>();
    p.http = std::make_unique<LoggedHttp>();
    p.ads = std::make_unique<LoggedAds>();
    p.engineAds = std::make_unique<LoggedVideos>();
    p.audio = std::make_unique<LoggedAudio>();
    p.notifications = std::make_unique<LoggedNotifications>();
    return p;
}

// One frame of every platform: its input first, then each service polled with the frame's seconds (the engine's own
// videos too), the fixed steps, the updates, and the picture, handed over before it is presented.
TEST(EngineFrame, RunsInputServicesSimulationAndPictureInOrder) {
    test::SceneHarness h;
    Engine& engine = h.engine();
    engine.Install(LoggedPlatform());
    engine.feedInput = [] { Note("feed"); };
    engine.pictureDrawn = [](Video&) { Note("picture"); };
    h.Add("Stepper")->Add<Stepper>();
    const DateTime start = *DateTime::Parse("2026-12-23 12:00:00");
    Clock::UseSimulated(start);
    engine.Frame(0.02);  // the stepper starts

    Calls().clear();
    engine.Frame(0.02);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"display", "input", "feed", "http", "ads 20", "videos 20", "audio 20",
                                                 "notifications 20", "fixed step", "update", "picture", "present"}));
    EXPECT_EQ((Clock::Now() - start).Ticks(), 2 * TimeSpan::kTicksPerSecond / 50);
}

// A surface nobody watches draws only the frames a picture was asked for; the engine ends the backends it installed.
TEST(EngineFrame, AnUnwatchedSurfaceDrawsOnlyTheFramesAskedFor) {
    std::vector<bool> drawn;
    {
        test::SceneHarness h;
        Platform p = LoggedPlatform();
        p.display = std::make_unique<Display>();
        h.engine().Install(std::move(p));
        h.engine().pictureDrawn = [&](Video&) { drawn.back() = true; };
        for (bool ask : {false, true, false}) {
            drawn.push_back(false);
            if (ask) h.engine().RequestPicture();
            h.engine().Frame(0.02);
        }
    }
    EXPECT_EQ(drawn, (std::vector<bool>{false, true, false}));
    Calls().clear();
    Audio::Update(1);
    AdNetwork::Get().Update(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

// The canvas follows the screen's safe area in every frame, before any touch: a banner's inset moves the bottom
// controls above it with nobody tapping anything.
TEST(EngineFrame, TheCanvasFollowsTheSafeAreaEveryFrame) {
    test::SceneHarness h;
    Input::Reset();
    Input::SetScreenSize(540, 960);
    h.Build(nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bottom", "position": [0, -900], "components": [
          {"type": "LayoutRect", "size": [200, 100], "anchorMin": [0.5, 0], "anchorMax": [0.5, 0]}]}]})"));
    SceneObject* bottom = h.scene().Find("Canvas/Bottom");
    h.engine().Frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(bottom->localPosition.y, -900);
    Input::SetOverlayInsets({0, 0, 0, 75});  // 150 reference units at half scale
    h.engine().Frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(bottom->localPosition.y, -750);
    // A canvas that comes later, on a root of its own or on one that was there, is laid out in its first frame with
    // the screen unchanged.
    for (const bool rootFirst : {false, true}) {
        SCOPED_TRACE(rootFirst ? "on a root that was there" : "on a new root");
        SceneObject* later = h.Build(nlohmann::json::parse(R"({"name": "Later", "children": [
            {"name": "Bottom", "position": [0, -900], "components": [
              {"type": "LayoutRect", "size": [200, 100], "anchorMin": [0.5, 0], "anchorMax": [0.5, 0]}]}]})"));
        if (rootFirst) h.engine().Frame(1.0 / 60);
        later->Add<Canvas>();
        h.engine().Frame(1.0 / 60);
        EXPECT_DOUBLE_EQ(later->Child("Bottom")->localPosition.y, -750);
        Destroy(later);
        h.engine().Frame(1.0 / 60);
    }
    Input::Reset();
}

// Moves its object 10 units to the right each fixed step.
class Mover : public Component {
    QB_COMPONENT(Mover)
public:
    void FixedUpdate() override { object()->localPosition.x += 10; }
};
QB_REGISTER(Mover);

struct Watched : Display {
    bool watched() const override { return true; }
};

// Drawn between the last two steps a steady time behind the state, an object a fixed step moves (and what lies under
// it) moves the same distance in every frame drawn, at any frame rate; a frame that falls on a step, with a whole
// step per frame, draws the state itself, and so does every frame with the interpolation off.
TEST(EngineFrame, ObjectsTheFixedStepsMoveAreDrawnEvenlyBetweenSteps) {
    struct Case {
        double frame;
        bool interpolation;
        double drawnStep;  // how far the object is drawn to move each frame once the lag settled; 0: as the state
    };
    const Case cases[] = {
        {1.0 / 60, true, 10 * 50.0 / 60}, {1.0 / 144, true, 10 * 50.0 / 144}, {1.0 / 60, false, 0}, {0.02, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " s, interpolation " << c.interpolation);
        test::SceneHarness h;
        Platform p;
        p.display = std::make_unique<Watched>();
        h.engine().Install(std::move(p));
        h.engine().SetInterpolation(c.interpolation);
        SceneObject* mover = h.Add("Mover");
        mover->Add<Mover>();
        SceneObject* rider = h.Add("Rider", mover);
        const double step = Time::fixedDeltaTime;
        for (int i = 0; i < 30; ++i)
            h.engine().Frame(c.frame);
        double last = h.scene().motion().Drawn(*mover).x;
        for (int i = 0; i < 60; ++i) {
            h.engine().Frame(c.frame);
            const double drawn = h.scene().motion().Drawn(*mover).x;
            if (c.drawnStep == 0) {
                EXPECT_EQ(drawn, mover->localPosition.x);
            } else {
                EXPECT_NEAR(drawn - last, c.drawnStep * (step / 0.02), 1e-6) << "frame " << i;
                EXPECT_LE(drawn, mover->localPosition.x);
                EXPECT_GE(drawn, mover->localPosition.x - 10);
            }
            // What lies under it moves with it; its own place is unchanged.
            EXPECT_EQ(h.scene().motion().Drawn(*rider), rider->localPosition);
            last = drawn;
        }
    }
}

// An object moved after its step (switched on again at the start of its track, placed by a frame update) is drawn
// where it is, never streaked back towards where the step left it; so is one in a frame that nobody draws.
TEST(EngineFrame, AnObjectMovedSinceItsStepIsDrawnWhereItIs) {
    test::SceneHarness h;
    Platform p;
    p.display = std::make_unique<Watched>();
    h.engine().Install(std::move(p));
    SceneObject* mover = h.Add("Mover");
    mover->Add<Mover>();
    for (int i = 0; i < 10; ++i)
        h.engine().Frame(1.0 / 60);
    ASSERT_NE(h.scene().motion().Drawn(*mover), mover->localPosition);
    mover->localPosition.x = -500;
    EXPECT_EQ(h.scene().motion().Drawn(*mover), mover->localPosition);

    h.scene().motion().SetRecording(false);
    h.scene().FixedStep();
    EXPECT_EQ(h.scene().motion().Drawn(*mover), mover->localPosition);
}

}  // namespace
}  // namespace qb
