#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Pause.h"
#include "core/PlayerController.h"
#include "platform/FieldCodec.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "ui/ScreenChanger.h"
#include "world/Line.h"
#include "world/SpawnTraffic.h"

namespace world_test {

inline const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "world";

// The run and spawner statics the road world reads, back to a quiet start: road stopped, player in lane 1.
inline void ResetWorldStatics() {
    PlayerController::roadLane = 1;
    PlayerController::stopPlayer = false;
    PlayerController::boost = false;
    PlayerController::staticSpeed = 0;
    PlayerController::isJumping = false;
    PlayerController::playerController = nullptr;
    Pause::pauseGame = false;
    ScreenChanger::instance = nullptr;
    SpawnTraffic::passed = 0;
    SpawnTraffic::fullSpawning = false;
    SpawnTraffic::spawnTraffic = nullptr;
    SpawnTraffic::spawnTrap = false;
    SpawnTraffic::increaseSpeed = 0;
    SpawnTraffic::traffic.clear();
    SpawnTraffic::traps.clear();
    SpawnTraffic::pickups.clear();
    Line::first = false;
}

// A scene built from JSON objects and stepped like the engine's main loop (fixed steps with their contacts,
// updates, routines, end of frame, destruction) on a simulated clock from 0, over the fixture resources.
class WorldScene {
public:
    explicit WorldScene(std::uint64_t seed = 1, const std::filesystem::path& resources = kFixtures) {
        ResetWorldStatics();
        previousRoot_ = qb::Resources::Root();
        qb::Resources::SetRoot(resources);
        qb::Resources::ClearCache();
        qb::Store::OpenInMemory();
        qb::Random::Seed(seed);
        qb::Log::SetQuiet(true);
        qb::Log::Clear();
        qb::Time::deltaTime = qb::Time::unscaledDeltaTime = 0;
        qb::Time::fixedDeltaTime = 0.02f;
        qb::Time::timeScale = 1;
        qb::Time::time = qb::Time::unscaledTime = 0;
        qb::Time::frameCount = 0;
        qb::Physics::Reset();
        scene_ = std::make_unique<qb::Scene>("World Test");
        qb::Scene::SetActive(scene_.get());
    }
    ~WorldScene() {
        scene_.reset();
        qb::Scene::SetActive(nullptr);
        qb::Physics::Reset();
        ResetWorldStatics();
        qb::Resources::SetRoot(previousRoot_);
        qb::Resources::ClearCache();
        qb::Log::SetQuiet(false);
    }
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    qb::Scene& scene() { return *scene_; }

    // Adds the objects of a scene file's "objects" list as roots; references resolve among them.
    void Add(const nlohmann::json& objects) {
        qb::LoadContext ctx;
        ctx.file = "test scene";
        std::vector<std::unique_ptr<qb::SceneObject>> built;
        ctx.resolve = [&built](std::string_view path) -> qb::SceneObject* {
            size_t slash = path.find('/');
            for (auto& r : built)
                if (r->name == path.substr(0, slash))
                    return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
            return nullptr;
        };
        for (const auto& o : objects)
            built.push_back(qb::Scene::BuildObject(o, ctx));
        ctx.Finish();
        for (auto& r : built)
            scene_->AddRoot(std::move(r));
    }
    qb::SceneObject* Find(std::string_view path) {
        size_t slash = path.find('/');
        qb::SceneObject* root = scene_->Root(path.substr(0, slash));
        return root && slash != std::string_view::npos ? root->Find(path.substr(slash + 1)) : root;
    }

    void FixedStep() {
        scene_->FixedStep();
        qb::Physics::Step(*scene_);
    }
    // One frame of dt scaled seconds.
    void Frame(double dt = 1.0 / 60) {
        qb::Time::frameCount++;
        qb::Time::unscaledDeltaTime = static_cast<float>(dt);
        qb::Time::unscaledTime += dt;
        accumulator_ += dt * qb::Time::timeScale;
        while (accumulator_ + 1e-9 >= qb::Time::fixedDeltaTime) {
            accumulator_ -= qb::Time::fixedDeltaTime;
            FixedStep();
        }
        qb::Time::deltaTime = static_cast<float>(dt * qb::Time::timeScale);
        qb::Time::time += dt * qb::Time::timeScale;
        scene_->UpdatePhase();
        scene_->RunRoutines();
        scene_->RunEndOfFrame();
        scene_->FlushDestroyed();
    }
    void Run(double seconds, double dt = 1.0 / 60) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i)
            Frame(dt);
    }

    // How often a line was logged since the scene was made.
    static int LogCount(const std::string& line) {
        int n = 0;
        for (const auto& l : qb::Log::Lines())
            if (l == line) ++n;
        return n;
    }

private:
    std::unique_ptr<qb::Scene> scene_;
    std::filesystem::path previousRoot_;
    double accumulator_ = 0;
};

// The three lanes ("Road Lane 0" .. "Road Lane 2", all at the origin so contacts do not depend on the lane) and
// the spawner over them.
inline nlohmann::json RoadWithSpawner(int twoLaneLimit = 15) {
    return nlohmann::json::parse(R"([
      {"name": "Road", "children": [{"name": "Road Lane 0"}, {"name": "Road Lane 1"}, {"name": "Road Lane 2"}]},
      {"name": "Spawner", "components": [{"type": "SpawnTraffic",
        "roadLanes": ["Road/Road Lane 0", "Road/Road Lane 1", "Road/Road Lane 2"], "twoLaneLimit": )" +
                                 std::to_string(twoLaneLimit) + "}]}]");
}

}  // namespace world_test
