#include "engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "audio/Audio.h"
#include "device/AdNetwork.h"
#include "device/Analytics.h"
#include "device/EngineAds.h"
#include "device/Haptics.h"
#include "device/Notifications.h"
#include "device/PictureSharing.h"
#include "device/UrlOpener.h"
#include "input/Input.h"
#include "net/Http.h"
#include "record/RunLog.h"
#include "render/SceneRenderer.h"
#include "render/Video.h"
#include "scene/Resources.h"
#include "scene/SceneLoader.h"
#include "scene/Scenes.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/Time.h"
#include "widgets/Canvas.h"
#include "widgets/FieldEntry.h"
#include "widgets/UiInput.h"

namespace qb {

namespace {

// Without an input backend a frame still starts the input state's frame: presses of the last one are spent.
class NoInput : public InputBackend {
public:
    void Advance() override { Input::BeginFrame(); }
};

Display& NoDisplay() {
    static Display display;
    return display;
}

InputBackend& NoInputBackend() {
    static NoInput input;
    return input;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Engine::Engine() {
    instance_ = this;
}

Engine::~Engine() {
    scene_.reset();
    if (installed_) {
        Video::Set(nullptr);
        Audio::SetBackend(nullptr);
        Haptics::Set(nullptr);
        input_.reset();
        Http::SetBackend(nullptr);
        EngineAds::Set(nullptr);
        AdNetwork::Set(nullptr);
        Analytics::Set(nullptr);
        Notifications::Set(nullptr);
        UrlOpener::Set(nullptr);
        PictureSharing::Set(nullptr);
        TextEntry::Set(nullptr);
        display_.reset();
    }
    if (instance_ == this) instance_ = nullptr;
}

void Engine::Install(Platform p) {
    installed_ = true;
    display_ = std::move(p.display);
    input_ = std::move(p.input);
    Video::Set(std::move(p.video));
    Audio::SetBackend(std::move(p.audio));
    Haptics::Set(std::move(p.haptics));
    Http::SetBackend(std::move(p.http));
    AdNetwork::Set(std::move(p.ads));
    EngineAds::Set(std::move(p.engineAds));
    Analytics::Set(std::move(p.analytics));
    Notifications::Set(std::move(p.notifications));
    UrlOpener::Set(std::move(p.urlOpener));
    PictureSharing::Set(std::move(p.pictureSharing));
    TextEntry::Set(std::move(p.textEntry));
}

void Engine::LoadScene(const std::string& name) {
    // The old scene goes first: its objects' destroy hooks must not see the new scene's singletons.
    scene_.reset();
    Scene::SetActive(nullptr);
    // A touch held through the load pressed a control of the scene that is gone.
    UiInput::Reset();
    sceneName_ = name;
    fixedAccumulator_ = 0;
    // The new scene's objects read the run's state as they are made: a record starts (or goes on) before that.
    const bool clockResynced = Clock::Resync();
    RunLog::SceneLoading(name, clockResynced);
    scene_ = SceneLoader::Load(Resources::File("Scenes/" + name), name);
    ++sceneCount_;
    Scene::SetActive(scene_.get());
}

void Engine::Adopt(std::unique_ptr<Scene> scene) {
    scene_.reset();
    sceneName_ = scene ? scene->name() : std::string();
    fixedAccumulator_ = 0;
    scene_ = std::move(scene);
    ++sceneCount_;
    Scene::SetActive(scene_.get());
}

void Engine::Frame(double realDt, bool show) {
    // Whatever the frame stores is committed once, before its picture shows anything it confirmed.
    Store::Transaction frameWrites;
    Tick(realDt);
    RunLog::FrameStarted(realDt);
    ReadInput();
    RouteInput();
    PollServices(realDt);
    Display& display = display_ ? *display_ : NoDisplay();
    const bool drawing = show && (pictureRequested_ || drawEveryFrame_ || display.watched());
    if (scene_) scene_->motion().SetRecording(interpolation_ && drawing);
    Simulate(realDt);
    RunLog::FrameEnded();
    const double step = Time::fixedDeltaTime;
    if (step > 0) lag_ = std::min(std::max(lag_, fixedAccumulator_), static_cast<double>(step));
    const bool picture = pictureRequested_ && show;
    if (show) pictureRequested_ = false;
    lastDrawMs_ = 0;
    if (!pendingScene_.empty()) {
        std::string next;
        next.swap(pendingScene_);
        LoadScene(next);
        // The new scene has not run a frame yet, so nothing in it has taken its opening pose: drawing it now would
        // flash the scene file's raw state (the menu with an empty wallet). Its first picture comes with its first
        // frame.
        return;
    }
    frameWrites.End();
    if (scene_ && show && (picture || drawEveryFrame_ || display.watched())) {
        PlaceBetweenSteps();
        DrawFrame();
    }
}

void Engine::PlaceBetweenSteps() {
    // The time since the last step, and the lag behind it, decide how far along that step the picture is: a frame
    // that falls the whole lag after its step shows the state itself.
    const double step = Time::fixedDeltaTime;
    double fraction = 1;
    if (interpolation_ && step > 0) fraction = std::clamp(1 + (fixedAccumulator_ - lag_) / step, 0.0, 1.0);
    scene_->motion().SetFraction(fraction);
}

void Engine::Step(double realDt) {
    Store::Transaction frameWrites;
    Tick(realDt);
    Simulate(realDt);
}

void Engine::Tick(double realDt) {
    Time::frameCount++;
    Time::unscaledDeltaTime = static_cast<float>(realDt);
    Time::unscaledTime += realDt;
}

void Engine::ReadInput() {
    Display& display = display_ ? *display_ : NoDisplay();
    InputBackend& input = input_ ? *input_ : NoInputBackend();
    display.BeginFrame(input);
    if (display.quitRequested() || input.quitRequested()) RequestQuit();
    if (feedInput) feedInput();
    RunLog::InputRead();
}

void Engine::RouteInput() {
    if (!scene_) return;
    // The canvas follows the screen (a resized window, a banner's inset) before touches are matched to its controls.
    Canvas::LayOut(*scene_, Input::screenWidth(), Input::screenHeight());
    RunLog::TouchesRouted(*scene_, Input::screenWidth(), Input::screenHeight());
    UiInput::Process(*scene_, Input::screenWidth(), Input::screenHeight());
    FieldEntry::Route(*scene_, Input::screenWidth(), Input::screenHeight());
}

void Engine::PollServices(double realDt) {
    Clock::Advance(realDt);
    Http::Poll();
    AdNetwork::Get().Update(realDt);
    EngineAds::Get().Update(realDt);
    Audio::Update(realDt);
    Notifications::Update(realDt);
}

void Engine::Simulate(double realDt) {
    Scene* s = scene_.get();
    if (s) {
        double scaled = realDt * Time::timeScale;
        fixedAccumulator_ += scaled;
        // Cap the catch-up so a long stall does not spiral.
        int steps = 0;
        while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < 10) {
            fixedAccumulator_ -= Time::fixedDeltaTime;
            s->FixedStep();
            ++steps;
        }
        if (steps == 10) fixedAccumulator_ = 0;
        Time::deltaTime = static_cast<float>(scaled);
        Time::time += scaled;
        s->UpdatePhase();
        s->RunRoutines();
        s->RunEndOfFrame();
        s->FlushDestroyed();
    }
}

void Engine::DrawFrame() {
    Video& video = Video::Get();
    const auto start = std::chrono::steady_clock::now();
    DrawPicture(*scene_, video);
    lastDrawMs_ = MillisecondsSince(start);
    // A picture is read before it is presented: a window's back buffer is undefined afterwards.
    if (pictureDrawn) pictureDrawn(video);
    const auto presenting = std::chrono::steady_clock::now();
    (display_ ? *display_ : NoDisplay()).Present(video);
    lastDrawMs_ += MillisecondsSince(presenting);
}

void Engine::DrawPicture(Scene& scene, Video& video) {
    Canvas::LayOut(scene, video.Width(), video.Height());
    SceneRenderer::Draw(scene, video);
}

void Engine::Shutdown() {
    if (scene_) scene_->Quit();
}

void Scenes::Load(std::string name) {
    if (auto* e = Engine::Instance()) e->RequestLoad(std::move(name));
}

void Scenes::Reload() {
    if (auto* e = Engine::Instance()) e->RequestLoad(e->sceneName());
}

const std::string& Scenes::ActiveName() {
    static const std::string none;
    auto* e = Engine::Instance();
    return e ? e->sceneName() : none;
}

void Application::Quit() {
    if (auto* e = Engine::Instance()) e->RequestQuit();
}

bool Application::IsQuitting() {
    auto* e = Engine::Instance();
    return e && e->quitRequested();
}

}  // namespace qb
