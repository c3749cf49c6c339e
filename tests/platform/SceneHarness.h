#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "scene/FieldCodec.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb::test {

// A scene built in code and stepped by the engine's own frame step, on a simulated clock starting at 0. Scene
// changes the game asks for are kept in engine().pendingScene(), not carried out.
class SceneHarness {
public:
    SceneHarness() {
        Time::deltaTime = Time::unscaledDeltaTime = 0;
        Time::fixedDeltaTime = 0.02f;
        Time::timeScale = 1;
        Time::time = Time::unscaledTime = 0;
        Time::frameCount = 0;
        Time::inFixedStep = false;
        engine_.Adopt(std::make_unique<Scene>("Test"));
    }
    ~SceneHarness() { engine_.Adopt(nullptr); }
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    Scene& scene() { return *engine_.scene(); }
    Engine& engine() { return engine_; }

    // A new active object: a scene root, or a child of parent.
    SceneObject* Add(const std::string& name, SceneObject* parent = nullptr) {
        auto o = std::make_unique<SceneObject>(name);
        return parent ? parent->AdoptChild(std::move(o)) : scene().AddRoot(std::move(o));
    }

    // Builds an object tree from its file form, as a root or under parent; paths in its fields are relative to
    // its root, as in a template.
    SceneObject* Build(const nlohmann::json& j, SceneObject* parent = nullptr) {
        auto built = SceneLoader::BuildTree(j, "test object");
        return parent ? parent->AdoptChild(std::move(built)) : scene().AddRoot(std::move(built));
    }
    // Adds the objects of a scene file's "objects" list as roots; references resolve among them, as in a scene.
    void AddRoots(const nlohmann::json& objects) { scene().PlaceRoots(SceneLoader::BuildRoots(objects, "test scene")); }

    // One fixed step and its contacts, outside any frame.
    void FixedStep() { scene().FixedStep(); }

    // One frame of dt real seconds (scaled by Time::timeScale).
    void Frame(double dt = 1.0 / 60) { engine_.Step(dt); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Frames of dt covering about that many seconds.
    void Run(double seconds, double dt = 1.0 / 60) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

private:
    Engine engine_;
};

}  // namespace qb::test
