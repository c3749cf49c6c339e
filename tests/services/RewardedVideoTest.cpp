#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/Log.h"
#include "core/Initialization.h"
#include "device/AdNetwork.h"
#include "net/Network.h"
#include "services/AdMob.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"

using namespace quobble;

namespace {

// An ad network whose rewarded video only counts how often it was shown.
class CountingVideo : public qb::RewardedVideo {
public:
    void LoadAd(const qb::AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return true; }
    void Show() override { ++shown; }
    int shown = 0;
};
class CountingNetwork : public qb::AdNetwork {
public:
    void Initialize(const std::string&) override {}
    void Initialize(std::function<void(bool)>) override {}
    std::shared_ptr<qb::BannerView> CreateBanner(const std::string&) override { return nullptr; }
    std::shared_ptr<qb::InterstitialAd> CreateInterstitial(const std::string&) override { return nullptr; }
    qb::RewardedVideo& rewardedVideo() override { return video; }
    CountingVideo video;
};

bool BuiltinServiceAsked() {
    const auto& lines = qb::Log::Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find("<b>(BuiltinAds)</b>") != std::string::npos; });
}

TEST(RewardedVideoRequest, StoredAlternationPicksTheProviderAndFlipsFromClearedFlags) {
    struct Case {
        const char* what;
        bool builtinAds;
        bool adVideoReward;
        int stored;            // -1: no key yet
        const char* provider;  // "builtin", "network" or "none"
        int storedAfter;
        bool startsWaiting;
    };
    const Case cases[] = {
        {"both on, first request", true, true, -1, "builtin", 1, true},
        {"both on, engine service last", true, true, 1, "network", 0, true},
        {"both on, network last", true, true, 0, "builtin", 1, true},
        {"engine service off", false, true, 0, "network", 0, true},
        {"engine service off, key 1", false, true, 1, "network", 0, true},
        {"network videos off", false, false, 0, "builtin", 1, true},
        {"network videos off, key 1", true, false, 1, "builtin", 1, true},
        {"unknown provider with both on", true, true, 2, "none", 2, false},
    };
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto network = std::make_unique<CountingNetwork>();
        CountingNetwork* counting = network.get();
        qb::AdNetwork::Set(std::move(network));
        AdMob::rewardBasedVideo = &counting->rewardedVideo();
        auto record = std::make_shared<Data>();
        record->active.builtinAds = c.builtinAds;
        record->advertisements.adVideoReward = c.adVideoReward;
        record->settings.showLogs = true;
        Initialization::data = record;
        qb::Store::OpenInMemory();
        if (c.stored >= 0) qb::Store::SetInt("RewardedVideoType", c.stored);
        qb::Log::Clear();
        // Left over from an earlier video whose waiting routine never ran to its end.
        AdMob::adIsFinished = true;
        BuiltinAds::adIsFinished = true;

        EXPECT_EQ(AdMob::RequestRewardedVideo(), c.startsWaiting);
        EXPECT_FALSE(AdMob::adIsFinished);
        EXPECT_FALSE(BuiltinAds::adIsFinished);
        EXPECT_EQ(qb::Store::GetInt("RewardedVideoType"), c.storedAfter);
        EXPECT_EQ(BuiltinServiceAsked(), std::string(c.provider) == "builtin");
        EXPECT_EQ(counting->video.shown, std::string(c.provider) == "network" ? 1 : 0);
    }
    AdMob::rewardBasedVideo = nullptr;
    qb::AdNetwork::Set(nullptr);
    Initialization::data.reset();
    qb::Store::OpenInMemory();
}

}  // namespace
