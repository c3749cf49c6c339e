#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "physics/Physics.h"
#include "scene/FieldCodec.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb::test {

// A scene built in code and stepped like the engine's main loop, on a simulated clock starting at 0.
class SceneHarness {
public:
    SceneHarness() {
        Time::deltaTime = Time::unscaledDeltaTime = 0;
        Time::fixedDeltaTime = 0.02f;
        Time::timeScale = 1;
        Time::time = Time::unscaledTime = 0;
        Time::frameCount = 0;
        Time::inFixedStep = false;
        Physics::Reset();
        scene_ = std::make_unique<Scene>("Test");
        Scene::SetActive(scene_.get());
    }
    ~SceneHarness() {
        scene_.reset();
        Scene::SetActive(nullptr);
        Physics::Reset();
    }
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    Scene& scene() { return *scene_; }

    // A new active object: a scene root, or a child of parent.
    SceneObject* Add(const std::string& name, SceneObject* parent = nullptr) {
        auto o = std::make_unique<SceneObject>(name);
        return parent ? parent->AdoptChild(std::move(o)) : scene_->AddRoot(std::move(o));
    }

    // Builds an object tree from its file form, as a root or under parent; paths in its fields are relative to
    // its root, as in a template.
    SceneObject* Build(const nlohmann::json& j, SceneObject* parent = nullptr) {
        LoadContext ctx;
        ctx.file = "test object";
        SceneObject* root = nullptr;
        ctx.resolve = [&root](std::string_view p) { return root ? root->Find(p) : nullptr; };
        auto built = SceneLoader::BuildObject(j, ctx);
        root = built.get();
        ctx.Finish();
        return parent ? parent->AdoptChild(std::move(built)) : scene_->AddRoot(std::move(built));
    }
    // Adds the objects of a scene file's "objects" list as roots; references resolve among them, as in a scene.
    void AddRoots(const nlohmann::json& objects) {
        LoadContext ctx;
        ctx.file = "test scene";
        std::vector<std::unique_ptr<SceneObject>> built;
        ctx.resolve = [&built](std::string_view path) -> SceneObject* {
            size_t slash = path.find('/');
            for (auto& r : built)
                if (r->name == path.substr(0, slash))
                    return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
            return nullptr;
        };
        for (const auto& o : objects)
            built.push_back(SceneLoader::BuildObject(o, ctx));
        ctx.Finish();
        for (auto& r : built)
            scene_->AddRoot(std::move(r));
    }

    // One fixed step and its contacts.
    void FixedStep() {
        scene_->FixedStep();
        Physics::Step(*scene_);
    }

    // One frame of dt real seconds (scaled by Time::timeScale): the fixed steps due, updates, routines, end of
    // frame, destruction.
    void Frame(double dt = 1.0 / 60) {
        Time::frameCount++;
        Time::unscaledDeltaTime = static_cast<float>(dt);
        Time::unscaledTime += dt;
        double scaled = dt * Time::timeScale;
        accumulator_ += scaled;
        while (accumulator_ + 1e-9 >= Time::fixedDeltaTime) {
            accumulator_ -= Time::fixedDeltaTime;
            FixedStep();
        }
        Time::deltaTime = static_cast<float>(scaled);
        Time::time += scaled;
        scene_->UpdatePhase();
        scene_->RunRoutines();
        scene_->RunEndOfFrame();
        scene_->FlushDestroyed();
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Frames of dt covering about that many seconds.
    void Run(double seconds, double dt = 1.0 / 60) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

private:
    std::unique_ptr<Scene> scene_;
    double accumulator_ = 0;
};

}  // namespace qb::test
