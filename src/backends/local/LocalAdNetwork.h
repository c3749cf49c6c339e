#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/AdNetwork.h"
#include "device/EngineAds.h"

namespace qb {

class LocalAdOverlay;

// The bundled ad network for desktop and headless runs. Its test adverts are drawn by a LocalAdOverlay over the
// game: a bottom banner, interstitials the player closes with "CloseAd", and a rewarded video that plays for
// kVideoSeconds with its countdown and raises the rewarded event at its end (closed early, it pays nothing). The
// run's --ads setting decides the rest: "fill" loads everything, "nofill" loads nothing, "skip" closes every video
// halfway, before its reward. The engine's own rewarded-video service (CreateEngineService) plays its videos on the
// same overlay under the same setting.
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
    // Also keeps the overlay in the active scene and plays its video.
    void Update(double dt) override;

    std::unique_ptr<EngineAds> CreateEngineService();

    bool fills() const { return mode_ != "nofill"; }
    bool videoPlaying() const;
    LocalAdOverlay& overlay() { return *overlay_; }

private:
    class Banner;
    class Interstitial;
    class Video;
    class EngineService;
    double CloseAfter() const { return mode_ == "skip" ? kVideoSeconds / 2 : 0; }

    std::string mode_;
    std::shared_ptr<LocalAdOverlay> overlay_;
    std::unique_ptr<Video> video_;
    std::vector<std::weak_ptr<Banner>> banners_;
};

}  // namespace qb
