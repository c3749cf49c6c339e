#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qb {

// The advertising network as the game sees it, shaped like a mobile ads SDK: initialise once, then banners,
// interstitials and the single rewarded-video object, each raising its events on the main thread. The bundled
// local network shows test adverts as overlays; without one every call is a quiet no-op.
struct AdRequest {};  // no targeting, no extras

// What a run's record keeps of an advert that outlives scenes (loaded, shown), and putting it back in a replay's
// network. Null and nothing by default: a network without such state starts a replay afresh.
class AdRunState {
public:
    virtual ~AdRunState() = default;
    virtual nlohmann::json RunState() const;
    virtual void RestoreRunState(const nlohmann::json& state);
};

class BannerView : public AdRunState {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    std::function<void()> onAdLoaded;
};

class InterstitialAd : public AdRunState {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class RewardedVideo : public AdRunState {
public:
    virtual ~RewardedVideo() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    std::function<void(const std::string& rewardType, double amount)> onAdRewarded;
    // The shown video left the screen, after onAdRewarded when it earned its reward.
    std::function<void()> onAdClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual void Initialize(std::function<void(bool ready)> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId) = 0;  // standard size, bottom
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideo& rewardedVideo() = 0;
    // Once a frame with its real seconds: a network raises its events from here, on the main thread.
    virtual void Update(double /*dt*/) {}

    static AdNetwork& Get();
    static void Set(std::unique_ptr<AdNetwork> network);
};

}  // namespace qb
