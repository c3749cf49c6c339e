// The cost per frame of rewarded-video polls that never see their video: the shipped main scene idling in the
// menu, then the same scene with 1 and with 100 gift-video polls waiting (no ad service installed, so no video ever
// plays and every poll starts itself again each second, as a poll does while it waits).
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/ReturningPlayer.h"
#include "base/Log.h"
#include "economy/GiftMenu.h"
#include "engine/Engine.h"
#include "scene/Resources.h"
#include "storage/Store.h"
#include "time/Clock.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 20000;

double MsPerFrame(qb::Engine& engine, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        engine.Step(kFrame);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace

int main() {
    qb::Log::SetQuiet(true);
    qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
    qb::Store::OpenInMemory();
    // A returning player: the menu is up, the gift locked for a while.
    quobble::test::StoreReturningPlayer();
    qb::Store::SetFloat("GiftTimer", 1e6f);
    qb::Engine engine;
    engine.LoadScene("Quobble");
    MsPerFrame(engine, 600);
    quobble::GiftMenu* gift = quobble::GiftMenu::instance;
    if (!gift) {
        std::fprintf(stderr, "video_poll: the main scene has no gift panel\n");
        return 1;
    }
    const double idle = MsPerFrame(engine, kFrames);
    std::printf("video_poll polls=0 frames=%d ms_per_frame=%.6f\n", kFrames, idle);
    int polls = 0;
    for (int want : {1, 100}) {
        for (; polls < want; ++polls)
            gift->AdReward();
        MsPerFrame(engine, 120);
        const double waiting = MsPerFrame(engine, kFrames);
        std::printf("video_poll polls=%d frames=%d ms_per_frame=%.6f\n", polls, kFrames, waiting);
        std::printf("ratio polls=%d %.3f (over the idle menu)\n", polls, waiting / idle);
    }
    engine.Adopt(nullptr);
    return 0;
}
