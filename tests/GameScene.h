#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Data.h"
#include "core/Initialization.h"
#include "core/PlayerController.h"
#include "input/Input.h"
#include "platform/SceneHarness.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "widgets/Canvas.h"
#include "widgets/UiInput.h"

namespace quobble::test {

inline const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

inline nlohmann::json ReadFixture(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// What a game scene starts from: the resources folder, the random seed and, when given, the configuration record.
struct GameSceneSetup {
    std::filesystem::path resources;
    std::uint64_t seed = 1;
    std::optional<Data> record;
};
// The run core's fixtures with a record (an empty one by default), and the road world's without.
inline GameSceneSetup CoreFixtures(Data record = {}) {
    return {kFixtures / "core", 1, std::move(record)};
}
inline GameSceneSetup WorldFixtures(std::uint64_t seed = 1) {
    return {kFixtures / "world", seed, std::nullopt};
}

// The game's test fixture: a scene built in code and stepped by the engine on a simulated clock from 0, with every
// shared value, the store (in memory), input, the log, the random numbers and the resources fresh.
class GameScene {
public:
    explicit GameScene(GameSceneSetup setup = CoreFixtures()) : fixtures_(setup.resources) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        qb::Input::Reset();
        qb::UiInput::Reset();
        qb::Input::SetScreenSize(1080, 1920);
        qb::Log::Clear();
        qb::Log::SetQuiet(true);
        qb::Random::Seed(setup.seed);
        previousRoot_ = qb::Resources::Root();
        qb::Resources::SetRoot(setup.resources);
        qb::Resources::ClearCache();
        if (setup.record) Initialization::data = std::make_shared<const Data>(std::move(*setup.record));
        steps_ = std::make_unique<qb::test::SceneHarness>();
    }
    ~GameScene() {
        steps_.reset();
        qb::SharedValues::ResetAll();
        Initialization::data.reset();
        qb::Input::Reset();
        qb::Log::SetQuiet(false);
        qb::Resources::SetRoot(previousRoot_);
        qb::Resources::ClearCache();
    }
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    qb::Scene& scene() { return steps_->scene(); }
    qb::Engine& engine() { return steps_->engine(); }

    qb::SceneObject* Add(const std::string& name, qb::SceneObject* parent = nullptr) {
        return steps_->Add(name, parent);
    }
    // An object tree from its file form; paths in its fields are relative to its root.
    qb::SceneObject* Build(const nlohmann::json& j, qb::SceneObject* parent = nullptr) {
        return steps_->Build(j, parent);
    }
    qb::SceneObject* BuildFixture(const std::string& name, qb::SceneObject* parent = nullptr) {
        return Build(ReadFixture(fixtures_ / name), parent);
    }
    // The objects of a scene file's "objects" list as roots; references resolve among them.
    void AddRoots(const nlohmann::json& objects) { steps_->AddRoots(objects); }
    qb::SceneObject* Find(std::string_view path) { return scene().Find(path); }

    // The road with its lanes and the "Traffic" object the live vehicle drives under.
    qb::SceneObject* AddRoad() {
        qb::SceneObject* road = Add("Road");
        for (int lane = 0; lane < 3; ++lane)
            Add("Road Lane " + std::to_string(lane), road);
        return Add("Traffic", road);
    }
    // The live vehicle from the fixture template, started, with its controls on.
    PlayerController* AddLiveVehicle() {
        qb::SceneObject* car = BuildFixture("Vehicle.json", AddRoad());
        Frame();
        PlayerController::EnableControls();
        return car->Get<PlayerController>();
    }

    // One fixed step and its contacts, outside any frame.
    void FixedStep() { steps_->FixedStep(); }
    // Input set before a frame is what that frame reads, the canvas controls first, as in the game's loop; afterwards
    // the frame's presses are spent.
    void Frame(double dt = 1.0 / 60) {
        qb::Canvas::LayOut(scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
        qb::UiInput::Process(scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
        steps_->Frame(dt);
        qb::Input::BeginFrame();
    }
    void Run(double seconds, double dt = 1.0 / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i)
            Frame(dt);
    }

    // One frame with the touch in the given phase; a swipe is Began, Moved, Ended on consecutive frames.
    void Touch(qb::TouchPhase phase, qb::Vec2 at) {
        qb::Input::SetTouch(phase, at);
        Frame();
    }
    void Swipe(qb::Vec2 from, qb::Vec2 travel) {
        Touch(qb::TouchPhase::Began, from);
        Touch(qb::TouchPhase::Moved, from + travel * 0.5f);
        Touch(qb::TouchPhase::Ended, from + travel);
    }
    void Key(qb::Key key) {
        qb::Input::PressKey(key);
        Frame();
        qb::Input::ReleaseKey(key);
    }

    // How often a line was logged since the scene was made.
    static int LogCount(const std::string& line) {
        int n = 0;
        for (const auto& l : qb::Log::Lines())
            if (l == line) ++n;
        return n;
    }

private:
    std::filesystem::path fixtures_;
    std::filesystem::path previousRoot_;
    std::unique_ptr<qb::test::SceneHarness> steps_;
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

}  // namespace quobble::test
