// The cost per frame of a rewarded-video poll waiting for its video: the shipped main scene idling in the menu, then
// the same scene with the gift's poll waiting on a video that is shown and never ends (it starts itself again each
// second, as a poll does while its video plays). A later request ends an earlier one's wait, so one poll is the most
// there can be.
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/ReturningPlayer.h"
#include "base/Log.h"
#include "device/AdNetwork.h"
#include "economy/GiftMenu.h"
#include "engine/Engine.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "services/AdMob.h"
#include "storage/Store.h"
#include "time/Clock.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 20000;

// A video that loads and, once shown, plays for good.
class EndlessVideo : public qb::RewardedVideo {
public:
    void LoadAd(const qb::AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override {}
};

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
    EndlessVideo video;
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    quobble::AdMob::rewardBasedVideo = &video;
    qb::Store::SetInt("RewardedVideoType", 1);
    gift->AdReward();
    MsPerFrame(engine, 120);
    const double waiting = MsPerFrame(engine, kFrames);
    std::printf("video_poll polls=1 frames=%d ms_per_frame=%.6f\n", kFrames, waiting);
    std::printf("ratio polls=1 %.3f (over the idle menu)\n", waiting / idle);
    quobble::AdMob::rewardBasedVideo = nullptr;
    engine.Adopt(nullptr);
    return 0;
}
