#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "physics/Physics.h"
#include "platform/SceneHarness.h"
#include "scene/FieldCodec.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Time.h"
#include "ui/ScreenChanger.h"
#include "world/Line.h"
#include "world/SpawnTraffic.h"

namespace world_test {

using namespace quobble;

inline const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "world";

// A scene built from JSON objects and stepped like the engine's main loop (fixed steps with their contacts,
// updates, routines, end of frame, destruction) on a simulated clock from 0, over the fixture resources.
class WorldScene {
public:
    explicit WorldScene(std::uint64_t seed = 1, const std::filesystem::path& resources = kFixtures) {
        qb::SharedValues::ResetAll();
        previousRoot_ = qb::Resources::Root();
        qb::Resources::SetRoot(resources);
        qb::Resources::ClearCache();
        qb::Store::OpenInMemory();
        qb::Random::Seed(seed);
        qb::Log::SetQuiet(true);
        qb::Log::Clear();
        steps_ = std::make_unique<qb::test::SceneHarness>();
    }
    ~WorldScene() {
        steps_.reset();
        qb::SharedValues::ResetAll();
        qb::Resources::SetRoot(previousRoot_);
        qb::Resources::ClearCache();
        qb::Log::SetQuiet(false);
    }
    WorldScene(const WorldScene&) = delete;
    WorldScene& operator=(const WorldScene&) = delete;

    qb::Scene& scene() { return steps_->scene(); }

    // Adds the objects of a scene file's "objects" list as roots; references resolve among them.
    void Add(const nlohmann::json& objects) { steps_->AddRoots(objects); }
    qb::SceneObject* Find(std::string_view path) {
        size_t slash = path.find('/');
        qb::SceneObject* root = scene().Root(path.substr(0, slash));
        return root && slash != std::string_view::npos ? root->Find(path.substr(slash + 1)) : root;
    }

    void FixedStep() { steps_->FixedStep(); }
    // One frame of dt scaled seconds.
    void Frame(double dt = 1.0 / 60) { steps_->Frame(dt); }
    void Run(double seconds, double dt = 1.0 / 60) { steps_->Run(seconds, dt); }

    // How often a line was logged since the scene was made.
    static int LogCount(const std::string& line) {
        int n = 0;
        for (const auto& l : qb::Log::Lines())
            if (l == line) ++n;
        return n;
    }

private:
    std::unique_ptr<qb::test::SceneHarness> steps_;
    std::filesystem::path previousRoot_;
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
