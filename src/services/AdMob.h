#pragma once

#include <memory>
#include <string>

#include "device/AdNetwork.h"
#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// The advertising network: banners, interstitials and rewarded videos. All state is static and lasts the process;
// the component exists so that each scene start can request the spaced banner and interstitial.
class AdMob : public qb::Component {
    QB_COMPONENT(AdMob)
public:
    static inline qb::Shared<bool> adIsFinished;
    static inline qb::Shared<std::string> appId;
    static inline qb::Shared<std::string> adUnitId;
    static inline qb::AdRequest request;
    static inline qb::Shared<std::shared_ptr<qb::BannerView>> bannerView;
    static inline qb::Shared<std::shared_ptr<qb::InterstitialAd>> interstitial;
    static inline qb::Shared<qb::RewardedVideo*> rewardBasedVideo;

    static void Describe(qb::Schema<AdMob>& s);
    void Start() override;

    // Once per process, right after the configuration record is loaded.
    static void InitializeSdk();
    static void RequestAd(int adType);
    static void LoadRequestedAdType(int adType, const std::string& id);
    static void BannerAd(const std::string& id);
    static void InterstitialAd(const std::string& id);
    static void RewardedVideoAd(const std::string& id);
    static void HandleOnBannerAdLoaded();
    static void HandleRewardBasedVideoRewarded();

    static void ShowInterstitialAd();
    static void ShowRewardedVideoAd();
    // One rewarded-video request: clears both finished flags, shows through the provider that "RewardedVideoType"
    // picks and flips the key.
    // True when the caller should now start its waiting routine (false only for an unknown stored provider).
    static bool RequestRewardedVideo();
};

}  // namespace quobble
