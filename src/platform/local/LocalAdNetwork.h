#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/AdNetwork.h"

namespace qb {

// The bundled ad network for desktop and headless runs: test adverts that load at once and a rewarded video that
// plays for kVideoSeconds. Its behaviour follows the run's --ads setting: "fill" loads everything and pays a
// video that plays to its end, "nofill" loads nothing, "skip" closes every video before its reward.
class LocalAdNetwork : public AdNetwork {
public:
    static constexpr double kVideoSeconds = 3;

    explicit LocalAdNetwork(std::string mode);
    ~LocalAdNetwork() override;

    void Initialize(const std::string& appId) override;
    void Initialize(std::function<void(bool ready)> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideo& rewardedVideo() override;
    void Update(double dt) override;

    bool fills() const { return mode_ != "nofill"; }
    bool videoPlaying() const;

private:
    class Banner;
    class Interstitial;
    class Video;
    std::string mode_;
    std::unique_ptr<Video> video_;
    std::vector<std::weak_ptr<Banner>> banners_;
};

}  // namespace qb
