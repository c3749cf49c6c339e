#pragma once

#include <cstdint>
#include <memory>

#include "../tests/ReturningPlayer.h"
#include "app/Autopilot.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "input/Input.h"
#include "local/LocalAdNetwork.h"
#include "net/Network.h"
#include "physics/Physics.h"
#include "scene/Engine.h"
#include "scene/Resources.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/Time.h"
#include "widgets/Canvas.h"
#include "widgets/UiInput.h"

namespace quobble::bench {

// The shipped main scene of a returning player on a screen of that size, online with the local ad network filling,
// as a fresh process starts it (templates and the record loaded anew, the clocks at zero), on the caller's engine,
// fed once a frame by the autopilot when there is one. The scene is loaded; the caller steps the engine.
class PilotedGame {
public:
    PilotedGame(qb::Engine& engine, Autopilot* pilot, std::uint64_t seed, int width, int height) : engine_(engine) {
        qb::Resources::ClearCache();
        Initialization::data.reset();
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        test::StoreReturningPlayer();
        qb::Input::Reset();
        qb::UiInput::Reset();
        qb::Input::SetScreenSize(width, height);
        qb::Time::timeScale = 1;
        qb::Time::fixedDeltaTime = 0.02f;
        qb::Time::time = qb::Time::unscaledTime = 0;
        qb::Time::frameCount = 0;
        qb::Random::Seed(seed);
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        auto ads = std::make_unique<qb::LocalAdNetwork>("fill");
        qb::EngineAds::Set(ads->CreateEngineService());
        qb::AdNetwork::Set(std::move(ads));
        engine.pollInput = [&engine, pilot, width, height] {
            qb::Input::BeginFrame();
            if (pilot) pilot->Feed(engine);
            if (qb::Scene* s = engine.scene()) {
                qb::Canvas::LayOut(*s, width, height);
                qb::UiInput::Process(*s, width, height);
            }
        };
        engine.physics = [](qb::Scene& s) { qb::Physics::Step(s); };
        engine.advance = [](double dt) {
            qb::Clock::Advance(dt);
            qb::AdNetwork::Get().Update(dt);
            qb::EngineAds::Get().Update(dt);
        };
        engine.LoadScene("Quobble");
    }
    ~PilotedGame() {
        engine_.Adopt(nullptr);
        qb::AdNetwork::Set(nullptr);
        qb::EngineAds::Set(nullptr);
    }
    PilotedGame(const PilotedGame&) = delete;
    PilotedGame& operator=(const PilotedGame&) = delete;

private:
    qb::Engine& engine_;
};

}  // namespace quobble::bench
