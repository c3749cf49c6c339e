#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/Log.h"
#include "base/Random.h"
#include "core/Game.h"
#include "core/Highscore.h"
#include "core/Initialization.h"
#include "core/Pause.h"
#include "core/PlayerController.h"
#include "core/Score.h"
#include "economy/Tools.h"
#include "input/Input.h"
#include "platform/SceneHarness.h"
#include "scene/FieldCodec.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/Shared.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/SettingsMenu.h"
#include "ui/StartMenu.h"
#include "world/SpawnTraffic.h"

namespace core_test {

using namespace quobble;

inline const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "core";

inline nlohmann::json ReadFixture(const std::string& name) {
    std::ifstream in(kFixtures / name);
    return nlohmann::json::parse(in);
}

// A scene stepped on a simulated clock, with the run core's statics, the store, input and the record fresh.
class CoreScene {
public:
    explicit CoreScene(Data record = {}) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        qb::Input::Reset();
        qb::Input::SetScreenSize(1080, 1920);
        qb::Log::Clear();
        qb::Log::SetQuiet(true);
        qb::Random::Seed(1);
        qb::Resources::SetRoot(kFixtures);
        qb::Resources::ClearCache();
        Initialization::data = std::make_shared<const Data>(std::move(record));
        steps_ = std::make_unique<qb::test::SceneHarness>();
    }
    ~CoreScene() {
        steps_.reset();
        qb::SharedValues::ResetAll();
        Initialization::data.reset();
        qb::Input::Reset();
        qb::Log::SetQuiet(false);
        qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        qb::Resources::ClearCache();
    }
    CoreScene(const CoreScene&) = delete;
    CoreScene& operator=(const CoreScene&) = delete;

    qb::Scene& scene() { return steps_->scene(); }
    qb::SceneObject* Add(const std::string& name, qb::SceneObject* parent = nullptr) {
        return steps_->Add(name, parent);
    }

    // Builds an object tree from its file form; paths in its fields are relative to its root.
    qb::SceneObject* Build(const nlohmann::json& j, qb::SceneObject* parent = nullptr) {
        return steps_->Build(j, parent);
    }
    qb::SceneObject* BuildFixture(const std::string& name, qb::SceneObject* parent = nullptr) {
        return Build(ReadFixture(name), parent);
    }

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

    // Input set before a frame is what that frame reads; afterwards the frame's presses are spent.
    void Frame(double dt = 1.0 / 60) {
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

private:
    std::unique_ptr<qb::test::SceneHarness> steps_;
};

}  // namespace core_test
