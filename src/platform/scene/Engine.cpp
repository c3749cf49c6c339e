#include "scene/Engine.h"

#include "scene/Resources.h"
#include "scene/SceneLoader.h"
#include "scene/Scenes.h"
#include "time/Time.h"

namespace qb {

Engine::Engine() {
    instance_ = this;
}

Engine::~Engine() {
    scene_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void Engine::LoadScene(const std::string& name) {
    // The old scene goes first: its objects' destroy hooks must not see the new scene's singletons.
    scene_.reset();
    Scene::SetActive(nullptr);
    sceneName_ = name;
    fixedAccumulator_ = 0;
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

void Engine::Frame(double realDt) {
    Tick(realDt);
    if (pollInput) pollInput();
    if (advance) advance(realDt);
    Simulate(realDt);
    if (!pendingScene_.empty()) {
        std::string next;
        next.swap(pendingScene_);
        LoadScene(next);
        // The new scene has not run a frame yet, so nothing in it has taken its opening pose: drawing it now would
        // flash the scene file's raw state (the menu with an empty wallet). Its first picture comes with its first
        // frame.
        return;
    }
    if (render && scene_) render(*scene_);
}

void Engine::Step(double realDt) {
    Tick(realDt);
    Simulate(realDt);
}

void Engine::Tick(double realDt) {
    Time::frameCount++;
    Time::unscaledDeltaTime = static_cast<float>(realDt);
    Time::unscaledTime += realDt;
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
