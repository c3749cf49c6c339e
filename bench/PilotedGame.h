#pragma once

#include <cstdint>
#include <memory>

#include "../tests/ReturningPlayer.h"
#include "app/Autopilot.h"
#include "app/LocalAds.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/Time.h"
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
        qb::Platform platform;
        AddLocalAds(platform, "fill");
        engine.Install(std::move(platform));
        if (pilot) engine.feedInput = [&engine, pilot] { pilot->Feed(engine); };
        engine.LoadScene("Quobble");
    }
    ~PilotedGame() { engine_.Adopt(nullptr); }
    PilotedGame(const PilotedGame&) = delete;
    PilotedGame& operator=(const PilotedGame&) = delete;

private:
    qb::Engine& engine_;
};

}  // namespace quobble::bench
