// Whole-run timing of the shipped game played by the autopilot (runs, continues, end screens and menu visits, no
// drawing) against the same scene idling in its menu, the bare baseline of a frame.
#include <chrono>
#include <cstdio>
#include <memory>

#include "../tests/ReturningPlayer.h"
#include "app/Autopilot.h"
#include "app/LocalAds.h"
#include "base/Log.h"
#include "base/Random.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"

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

    quobble::Autopilot pilot({true, 8, 40, 1});
    qb::Engine engine;
    qb::Platform platform;
    quobble::AddLocalAds(platform, "fill");
    engine.Install(std::move(platform));
    if (autopilot) engine.feedInput = [&] { pilot.Feed(engine); };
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
