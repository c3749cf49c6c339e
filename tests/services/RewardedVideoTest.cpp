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
    // Loaded from the start, because LoadAd does nothing here and a caller that waited for a load
    // would wait for ever.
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
    // The reference points into this network, so it is good only while the network lives.
    qb::RewardedVideo& rewardedVideo() override { return video; }
    CountingVideo video;
};

// The built-in service has no counter to read, so its tag anywhere in a logged line counts as
// having been asked. The log must be cleared before the call under test, or an earlier case's line
// would answer for this one.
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

        EXPECT_EQ(AdMob::RequestRewardedVideo(nullptr) != 0, c.startsWaiting);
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

namespace {

// An ad network that counts the requests it is given.
class RequestCounter : public CountingNetwork {
public:
    std::shared_ptr<qb::BannerView> CreateBanner(const std::string&) override {
        // The request is counted before null goes back, so it is seen although no advert results.
        // AdMob().Start() therefore has to get by without an advert object.
        ++banners;
        return nullptr;
    }
    std::shared_ptr<qb::InterstitialAd> CreateInterstitial(const std::string&) override {
        ++interstitials;
        return nullptr;
    }
    int banners = 0, interstitials = 0;
};

// A record with the network on and the given spacing for both kinds of advert.
std::shared_ptr<Data> SpacedAds(int delay) {
    // Both kinds get the same delay, which lets the test expect equal counts after every start.
    auto record = std::make_shared<Data>();
    record->active.adMob = true;
    record->advertisements.adBanner = true;
    record->advertisements.bannerDelay = delay;
    record->advertisements.adInterstitials = true;
    record->advertisements.interstitialsDelay = delay;
    record->settings.showLogs = true;
    return record;
}

TEST(AdvertSpacing, BannersAndInterstitialsComeEveryNthSceneStartFromAFreshInstall) {
    struct Case {
        int delay;
        std::vector<int> requestedAt;  // scene starts, counted from 1, out of the first seven
        std::vector<int> keyAfter;     // "bannerDelay" after each start
    };
    // With delay 3 and no key, start 1 requests and stores 2, starts 2 and 3 count down to 1 and
    // 0, and start 4 finds 0 and requests again. Delays 1 and 0 both request at every start and
    // keep the key at 0, so it never goes below zero.
    const Case cases[] = {
        {3, {1, 4, 7}, {2, 1, 0, 2, 1, 0, 2}},
        {1, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0}},
        {0, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0}},
    };
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        auto network = std::make_unique<RequestCounter>();
        RequestCounter* counter = network.get();
        qb::AdNetwork::Set(std::move(network));
        Initialization::data = SpacedAds(c.delay);
        // Each delay needs a store without keys: the first row ends with 2 stored, which would
        // hold back the next row's first request.
        qb::Store::OpenInMemory();
        std::vector<int> requestedAt, keyAfter;
        for (int start = 1; start <= 7; ++start) {
            // Comparing the count before and after a start tells which starts made a request,
            // where the total alone would not.
            const int before = counter->banners;
            AdMob().Start();
            if (counter->banners > before) requestedAt.push_back(start);
            keyAfter.push_back(qb::Store::GetInt("bannerDelay"));
            EXPECT_EQ(counter->interstitials, counter->banners) << "the same spacing";
        }
        EXPECT_EQ(requestedAt, c.requestedAt);
        EXPECT_EQ(keyAfter, c.keyAfter);
    }
    // Offline, or with the network switched off, a scene start asks for nothing.
    for (bool offline : {true, false}) {
        auto network = std::make_unique<RequestCounter>();
        RequestCounter* counter = network.get();
        qb::AdNetwork::Set(std::move(network));
        auto record = SpacedAds(0);
        // One flag drives both cases: true leaves the network on but cuts the connection, false
        // keeps the connection and switches the network off. The delay of 0 means an advert is due
        // at every start, so spacing cannot be the reason for the silence.
        record->active.adMob = offline;
        Initialization::data = record;
        qb::Network::SetReachability(offline ? qb::Reachability::NotReachable : qb::Reachability::ViaLocalAreaNetwork);
        AdMob().Start();
        EXPECT_EQ(counter->banners + counter->interstitials, 0);
    }
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    qb::AdNetwork::Set(nullptr);
    Initialization::data.reset();
    qb::Store::OpenInMemory();
}

// A rewarded video the test loads or leaves unloaded.
class LoadableVideo : public CountingVideo {
public:
    bool IsLoaded() const override { return loaded; }
    bool loaded = true;
};
class LoadableNetwork : public CountingNetwork {
public:
    // Hands out the loadable video in place of the inherited one, so shows are counted in
    // loadable.shown and the inherited video's count stays 0.
    qb::RewardedVideo& rewardedVideo() override { return loadable; }
    LoadableVideo loadable;
};

TEST(RewardedVideoShow, OnlyALoadedVideoIsShownAndReportedAndOfflineShowsTheNotice) {
    struct Case {
        const char* what;
        bool online;
        bool requested;
        bool loaded;
        bool shown;
        const char* line;  // the tagged AdMob line, or "" for none
    };
    // Each failing row has one cause. The video is loaded in the "never requested" row, so only
    // the null pointer can stop it, and the offline row is requested and loaded, so only the
    // connection can.
    const Case cases[] = {
        {"loaded", true, true, true, true, "Ad Mob reward video is shown!"},
        {"not loaded (no fill)", true, true, false, false, "Ad Mob reward video is not loaded yet."},
        {"never requested", true, false, true, false, "No reward video was requested, nothing to show."},
        {"offline", false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto network = std::make_unique<LoadableNetwork>();
        LoadableNetwork* n = network.get();
        n->loadable.loaded = c.loaded;
        qb::AdNetwork::Set(std::move(network));
        auto record = std::make_shared<Data>();
        record->settings.showLogs = true;
        Initialization::data = record;
        qb::Network::SetReachability(c.online ? qb::Reachability::ViaLocalAreaNetwork : qb::Reachability::NotReachable);
        // Null stands for a request that was never made.
        AdMob::rewardBasedVideo = c.requested ? &n->loadable : nullptr;
        qb::Log::Clear();
        AdMob::ShowRewardedVideoAd();
        EXPECT_EQ(n->loadable.shown, c.shown ? 1 : 0);
        const auto& lines = qb::Log::Lines();
        // Counted rather than searched for, so a show reported twice fails as well as one reported
        // without a show.
        const int shownLines = static_cast<int>(
            std::count(lines.begin(), lines.end(), std::string("<b>(AdMob)</b> Ad Mob reward video is shown!")));
        EXPECT_EQ(shownLines, c.shown ? 1 : 0);
        if (*c.line) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("<b>(AdMob)</b> ") + c.line), lines.end());
        }
        // Offline is told to the player; the fixture has no notice panel, so it says that instead.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             std::string("Warning: No internet connection, and no notice panel to say so")),
                  c.online ? 0 : 1);
    }
    AdMob::rewardBasedVideo = nullptr;
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
    qb::AdNetwork::Set(nullptr);
    Initialization::data.reset();
}

}  // namespace
