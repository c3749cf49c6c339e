#include "device/AdNetwork.h"

#include <nlohmann/json.hpp>

namespace qb {

nlohmann::json AdRunState::RunState() const {
    return nullptr;
}

void AdRunState::RestoreRunState(const nlohmann::json&) {}

namespace {

// Until a real network is installed nothing loads and nothing is shown.
class NoBanner : public BannerView {
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};
class NoInterstitial : public InterstitialAd {
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};
class NoVideo : public RewardedVideo {
    void LoadAd(const AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};
class NoAdNetwork : public AdNetwork {
    void Initialize(const std::string&) override {}
    void Initialize(std::function<void(bool)> onComplete) override {
        // Answers inside the call itself, so a caller waiting for the result still gets one. An
        // empty function is skipped, as calling it would throw.
        if (onComplete) onComplete(false);
    }
    std::shared_ptr<BannerView> CreateBanner(const std::string&) override { return std::make_shared<NoBanner>(); }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
        return std::make_shared<NoInterstitial>();
    }
    RewardedVideo& rewardedVideo() override { return video_; }
    NoVideo video_;
};

std::unique_ptr<AdNetwork>& Current() {
    static std::unique_ptr<AdNetwork> network = std::make_unique<NoAdNetwork>();
    return network;
}

}  // namespace

AdNetwork& AdNetwork::Get() {
    return *Current();
}

void AdNetwork::Set(std::unique_ptr<AdNetwork> network) {
    // Assigning destroys the previous network, so a reference from an earlier Get must not be used
    // afterwards.
    Current() = network ? std::move(network) : std::make_unique<NoAdNetwork>();
}

}  // namespace qb
