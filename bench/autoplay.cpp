// Whole-run timing of the shipped game played by the autopilot (runs, continues, end screens and menu visits, no
// drawing) against the same scene idling in its menu, the bare baseline of a frame.
#include <chrono>
#include <cstdio>
#include <memory>

#include "../tests/ReturningPlayer.h"
#include "LocalAdNetwork.h"
#include "app/Autopilot.h"
#include "base/Log.h"
#include "base/Random.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Engine.h"
#include "scene/Resources.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "widgets/Canvas.h"
#include "widgets/UiInput.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 60 * 600;  // ten minutes of play

struct Outcome {
    double msPerFrame = 0;
    quobble::Autopilot::Tally tally;
};

// The shipped main scene of a returning player with the local ad network, stepped kFrames times.
Outcome Play(bool autopilot) {
    qb::SharedValues::ResetAll();
    qb::Store::OpenInMemory();
    quobble::test::StoreReturningPlayer();
    qb::Input::Reset();
    qb::Input::SetScreenSize(540, 960);
    qb::Random::Seed(1);
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    auto ads = std::make_unique<qb::LocalAdNetwork>("fill");
    qb::EngineAds::Set(ads->CreateEngineService());
    qb::AdNetwork::Set(std::move(ads));

    quobble::Autopilot pilot({true, 8, 40, 1});
    qb::Engine engine;
    engine.pollInput = [&] {
        qb::Input::BeginFrame();
        if (autopilot) pilot.Feed(engine);
        if (qb::Scene* s = engine.scene()) {
            qb::Canvas::LayOut(*s, 540, 960);
            qb::UiInput::Process(*s, 540, 960);
        }
    };
    engine.advance = [](double dt) {
        qb::Clock::Advance(dt);
        qb::AdNetwork::Get().Update(dt);
        qb::EngineAds::Get().Update(dt);
    };
    engine.LoadScene("Quobble");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        engine.Frame(kFrame);
        qb::Log::Clear();
    }
    Outcome out;
    out.msPerFrame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
    out.tally = pilot.tally();
    engine.Adopt(nullptr);
    qb::AdNetwork::Set(nullptr);
    qb::EngineAds::Set(nullptr);
    return out;
}

}  // namespace

int main() {
    qb::Log::SetQuiet(true);
    qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
    const Outcome idle = Play(false);
    std::printf("autoplay idle-menu frames=%d ms_per_frame=%.6f\n", kFrames, idle.msPerFrame);
    const Outcome played = Play(true);
    std::printf(
        "autoplay played frames=%d ms_per_frame=%.6f runs=%d continues=%d purchases=%d lane_changes=%d "
        "jumps=%d\n",
        kFrames, played.msPerFrame, played.tally.runs, played.tally.continues, played.tally.purchases,
        played.tally.laneChanges, played.tally.jumps);
    std::printf("ratio played %.3f (over the idle menu)\n", played.msPerFrame / idle.msPerFrame);
    return 0;
}
