#pragma once

#include <memory>
#include <string>

#include "device/AdNetwork.h"
#include "scene/Component.h"
#include "scene/SceneRef.h"
#include "scene/Shared.h"

namespace quobble {

class MenuState;

// The advertising network: banners, interstitials and rewarded videos. All state is static and lasts the process;
// the component exists so that each scene start can request the spaced banner and interstitial.
class AdMob : public qb::Component {
    QB_COMPONENT(AdMob)
public:
    static inline qb::Shared<bool> adIsFinished{qb::Unlisted("AdMob.adIsFinished")};
    static inline qb::Shared<std::string> appId{qb::Unlisted("AdMob.appId")};
    static inline qb::Shared<std::string> adUnitId{qb::Unlisted("AdMob.adUnitId")};
    static inline qb::AdRequest request;
    static inline qb::Shared<std::shared_ptr<qb::BannerView>> bannerView{qb::Unlisted("AdMob.bannerView")};
    static inline qb::Shared<std::shared_ptr<qb::InterstitialAd>> interstitial{qb::Unlisted("AdMob.interstitial")};
    static inline qb::Shared<qb::RewardedVideo*> rewardBasedVideo{qb::Unlisted("AdMob.rewardBasedVideo")};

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
    // False when no video could be put on the screen (offline, none requested, none loaded).
    static bool ShowRewardedVideoAd();

    // How the video of one request has ended so far.
    enum class VideoOutcome { Playing, Rewarded, NoReward };
    // One rewarded-video request: clears both finished flags, shows through the provider that "RewardedVideoType"
    // picks and flips the key. Returns the request's ticket, which its waiting routine polls with
    // RewardedVideoOutcome; 0 when no video was asked for (an unknown stored provider). The offer that asks takes
    // one answer: from the moment its video shows its controls take no taps (and show so), until the video closes
    // without its reward; a video that earned it leaves them off for the payer, which closes the offer.
    static int RequestRewardedVideo(MenuState* offer);
    // Only one video is on the screen at a time, so a finished video pays the latest request alone: an earlier
    // request reads NoReward, as does one whose video closed early or never showed. Rewarded until the payer
    // clears the flags.
    static VideoOutcome RewardedVideoOutcome(int ticket);
    // A provider's video left the screen (after its finished flag, when it earned its reward).
    static void HandleRewardedVideoClosed();

private:
    static void EndRequestWithoutVideo();

    static inline qb::Shared<int> videoTicket_{qb::Unlisted("AdMob.videoTicket")};  // the latest request
    static inline qb::Shared<bool> videoEnded_{
        qb::Unlisted("AdMob.videoEnded")};              // its video has left the screen (or never came)
    static inline qb::SceneRef<MenuState> videoOffer_;  // the offer that asked for it
};

}  // namespace quobble
