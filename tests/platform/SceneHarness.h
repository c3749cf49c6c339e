#pragma once

#include <memory>
#include <string>

#include "Engine.h"
#include "Scene.h"
#include "SceneObject.h"
#include "Time.h"

namespace qb::test {

// An engine with an empty scene built in code, stepped in fixed frames of simulated time.
class SceneHarness {
public:
    SceneHarness() {
        Time::time = 0;
        Time::unscaledTime = 0;
        Time::timeScale = 1;
        Time::frameCount = 0;
        scene_ = std::make_unique<Scene>("Test");
        Scene::SetActive(scene_.get());
    }
    ~SceneHarness() {
        scene_.reset();
        Scene::SetActive(nullptr);
    }

    Scene& scene() { return *scene_; }

    SceneObject* Add(std::string name, SceneObject* parent = nullptr) {
        auto o = std::make_unique<SceneObject>(std::move(name));
        return parent ? parent->AdoptChild(std::move(o)) : scene_->AddRoot(std::move(o));
    }

    // One frame of the engine's phases with dt scaled seconds (real seconds = dt / timeScale).
    void Step(double dt = 1.0 / 60) {
        Time::frameCount++;
        Time::unscaledDeltaTime = static_cast<float>(dt);
        Time::unscaledTime += dt;
        double scaled = dt * Time::timeScale;
        accumulator_ += scaled;
        while (accumulator_ + 1e-9 >= Time::fixedDeltaTime) {
            accumulator_ -= Time::fixedDeltaTime;
            scene_->FixedStep();
        }
        Time::deltaTime = static_cast<float>(scaled);
        Time::time += scaled;
        scene_->UpdatePhase();
        scene_->RunRoutines();
        scene_->RunEndOfFrame();
        scene_->FlushDestroyed();
    }
    void Run(double seconds, double dt = 1.0 / 60) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) Step(dt);
    }

private:
    std::unique_ptr<Scene> scene_;
    double accumulator_ = 0;
};

}  // namespace qb::test
