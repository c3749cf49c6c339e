#include "AdMob.h"

#include <nlohmann/json.hpp>

#include "core/Initialization.h"
#include "economy/Tools.h"
#include "record/RunStart.h"
#include "services/BuiltinAds.h"
#include "storage/Store.h"
#include "ui/MenuState.h"
#include "ui/NoInternetConnection.h"
#include "ui/NoVideoNotice.h"

namespace quobble {

namespace {
// The network's published test units.
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";

// Can be null, so each caller tests it before reading settings.
const Data* Record() {
    return Initialization::data.get();
}

// A run's record keeps the adverts that outlive scenes (a banner shown since some scenes ago, an interstitial or a
// video loaded), so its replay starts with the same screen and the same adverts ready.
nlohmann::json SaveAds() {
    const auto state = [](const qb::AdRunState* ad) { return ad ? ad->RunState() : nlohmann::json(); };
    return {{"banner", state(AdMob::bannerView.get().get())},
            {"interstitial", state(AdMob::interstitial.get().get())},
            {"video", state(*AdMob::rewardBasedVideo)}};
}

bool RestoreAds(const nlohmann::json& saved) {
    qb::AdNetwork& network = qb::AdNetwork::Get();
    if (const auto& banner = saved.at("banner"); !banner.is_null()) {
        AdMob::bannerView = network.CreateBanner(banner.at("unit").get<std::string>());
        if (*AdMob::bannerView) {
            (*AdMob::bannerView)->onAdLoaded = [] { AdMob::HandleOnBannerAdLoaded(); };
            (*AdMob::bannerView)->RestoreRunState(banner);
        }
    }
    if (const auto& interstitial = saved.at("interstitial"); !interstitial.is_null()) {
        AdMob::interstitial = network.CreateInterstitial(interstitial.at("unit").get<std::string>());
        if (*AdMob::interstitial) (*AdMob::interstitial)->RestoreRunState(interstitial);
    }
    if (const auto& video = saved.at("video"); !video.is_null()) {
        AdMob::rewardBasedVideo = &network.rewardedVideo();
        AdMob::rewardBasedVideo->onAdRewarded = [](const std::string&, double) {
            AdMob::HandleRewardBasedVideoRewarded();
        };
        AdMob::rewardBasedVideo->onAdClosed = [] { AdMob::HandleRewardedVideoClosed(); };
        AdMob::rewardBasedVideo->RestoreRunState(video);
    }
    return true;
}

[[maybe_unused]] const bool kAdsKept = (qb::RunStart::AddPart("ads", {SaveAds, RestoreAds}), true);

// Counts a stored delay down by one scene start.
void CountDown(const char* key) {
    const int left = qb::Store::GetInt(key);
    // Stops at zero, the value Start tests for before requesting again.
    if (left >= 1) qb::Store::SetInt(key, left - 1);
}
}  // namespace

void AdMob::Describe(qb::Schema<AdMob>& s) {
    s.Message("ShowInterstitialAd", &AdMob::ShowInterstitialAd)
        .Message(
            "ShowRewardedVideoAd", +[] { ShowRewardedVideoAd(); });
}

void AdMob::InitializeSdk() {
    const Data* data = Record();
    // Returns before the flag below is set, so a start without a connection or record leaves
    // set-up to a later call.
    if (!Initialization::IsConnected() || !data || !data->active.adMob) return;
    // Every scene load passes through start-up, but the network is set up once per process.
    static bool initialized = false;
    if (initialized) return;
    initialized = true;
    appId = data->advertisements.testMode ? kTestBanner : data->advertisements.androidAppID;
    qb::AdNetwork::Get().Initialize(appId);
    qb::AdNetwork::Get().Initialize([](bool) {});
}

void AdMob::Start() {
    const Data* data = Record();
    if (!data || !data->active.adMob || !Initialization::IsConnected()) return;
    const Advertisements& ads = data->advertisements;
    // The delay is stored and then counted down in this same start. With bannerDelay 3 the key
    // goes 3, 2 now, then 1, then 0, so the next request comes on the third start after this one.
    // Delays of 0 and 1 both request on every start.
    if (ads.adBanner && qb::Store::GetInt("bannerDelay") == 0) {
        RequestAd(0);
        qb::Store::SetInt("bannerDelay", ads.bannerDelay);
    }
    if (ads.adInterstitials && qb::Store::GetInt("interstitialsDelay") == 0) {
        RequestAd(1);
        qb::Store::SetInt("interstitialsDelay", ads.interstitialsDelay);
    }
    // Runs even when the ad kind is disabled, so its countdown still runs out.
    CountDown("bannerDelay");
    CountDown("interstitialsDelay");
    if (ads.adVideoReward) RequestAd(2);
}

void AdMob::RequestAd(int adType) {
    const Data* data = Record();
    // Types are 0 banner, 1 interstitial and 2 rewarded video; the check keeps the index within
    // both arrays below, which must stay in that order.
    if (!data || adType < 0 || adType > 2) return;
    const Advertisements& ads = data->advertisements;
    static const char* const kTest[] = {kTestBanner, kTestInterstitial, kTestRewarded};
    const std::string* configured[] = {&ads.androidBannerUnitID, &ads.androidInterstitialsUnitID,
                                       &ads.androidVideoRewardUnitID};
    adUnitId = ads.testMode ? kTest[adType] : *configured[adType];
    LoadRequestedAdType(adType, adUnitId);
}

void AdMob::LoadRequestedAdType(int adType, const std::string& id) {
    switch (adType) {
        case 0:
            BannerAd(id);
            break;
        case 1:
            InterstitialAd(id);
            break;
        case 2:
            RewardedVideoAd(id);
            break;
        default:
            break;
    }
}

void AdMob::BannerAd(const std::string& id) {
    bannerView = qb::AdNetwork::Get().CreateBanner(id);
    if (!bannerView) return;
    // Set before LoadAd so that a quick load cannot finish unheard. The handler captures nothing
    // and reads the static bannerView, which by then may hold a newer banner.
    bannerView->onAdLoaded = [] { HandleOnBannerAdLoaded(); };
    request = qb::AdRequest{};
    bannerView->LoadAd(request);
}

void AdMob::InterstitialAd(const std::string& id) {
    interstitial = qb::AdNetwork::Get().CreateInterstitial(id);
    if (interstitial) interstitial->LoadAd(qb::AdRequest{});
}

void AdMob::RewardedVideoAd(const std::string& id) {
    rewardBasedVideo = &qb::AdNetwork::Get().rewardedVideo();
    rewardBasedVideo->onAdRewarded = [](const std::string&, double) { HandleRewardBasedVideoRewarded(); };
    rewardBasedVideo->onAdClosed = [] { HandleRewardedVideoClosed(); };
    rewardBasedVideo->LoadAd(qb::AdRequest{}, id);
}

void AdMob::HandleOnBannerAdLoaded() {
    if (bannerView) bannerView->Show();
    Tools::DisplayLog("AdMob", "Ad Mob banner is working! It will be shown on Android or Iphone device.");
}

void AdMob::HandleRewardBasedVideoRewarded() {
    Tools::DisplayLog("AdMob", "Video has been completed. Rewarding player.");
    // The reward itself is not paid here: the flag is left for the waiting routine to find.
    adIsFinished = true;
}

void AdMob::ShowInterstitialAd() {
    // Showing does not request a replacement; that is left to a later scene start.
    if (!interstitial || !interstitial->IsLoaded() || !Initialization::IsConnected()) return;
    interstitial->Show();
    Tools::DisplayLog("AdMob", "Ad Mob interestial is working! It will be shown on Android or Iphone device.");
}

bool AdMob::ShowRewardedVideoAd() {
    if (!Initialization::IsConnected()) {
        NoInternetConnection::ShowPanel();
        return false;
    }
    // Never requested (the network switched off): nothing to show.
    if (!rewardBasedVideo) {
        Tools::DisplayLog("AdMob", "No reward video was requested, nothing to show.");
        return false;
    }
    // A video that did not load is not shown, and the log says so; the next one is asked for either way.
    const bool ready = rewardBasedVideo->IsLoaded();
    if (ready) rewardBasedVideo->Show();
    RequestAd(2);
    Tools::DisplayLog("AdMob", ready ? "Ad Mob reward video is shown!" : "Ad Mob reward video is not loaded yet.");
    return ready;
}

int AdMob::RequestRewardedVideo(MenuState* offer) {
    // A flag left over from an earlier video (one whose waiting routine ended with its screen) must not pay for this
    // one before it has been watched.
    adIsFinished = false;
    BuiltinAds::adIsFinished = false;
    const Data* data = Record();
    const bool builtin = data && data->active.builtinAds;
    const bool network = data && data->advertisements.adVideoReward;
    const int type = qb::Store::GetInt("RewardedVideoType");
    if (!(builtin && type == 0) && network && type != 1 && builtin) return 0;
    // A new ticket first: whatever an earlier request still waits for is no longer on its way.
    videoTicket_ = videoTicket_ + 1;
    videoEnded_ = false;
    videoOffer_ = offer;
    bool shown;
    if ((builtin && type == 0) || !network) {
        shown = BuiltinAds::ShowRewardedAd();
        qb::Store::SetInt("RewardedVideoType", 1);
    } else {
        shown = ShowRewardedVideoAd();
        qb::Store::SetInt("RewardedVideoType", 0);
    }
    if (!shown)
        EndRequestWithoutVideo();
    else if (offer)
        offer->SetControlsLive(false);
    return videoTicket_;
}

AdMob::VideoOutcome AdMob::RewardedVideoOutcome(int ticket) {
    if (ticket == 0 || ticket != videoTicket_) return VideoOutcome::NoReward;
    if (adIsFinished || BuiltinAds::adIsFinished) return VideoOutcome::Rewarded;
    return videoEnded_ ? VideoOutcome::NoReward : VideoOutcome::Playing;
}

void AdMob::HandleRewardedVideoClosed() {
    if (videoEnded_) return;
    videoEnded_ = true;
    if (adIsFinished || BuiltinAds::adIsFinished) return;
    NoVideoNotice::ShowClosedEarly();
    // Nothing to pay: the offer takes its answer again.
    if (videoOffer_) videoOffer_->SetControlsLive(true);
    videoOffer_ = nullptr;
}

void AdMob::EndRequestWithoutVideo() {
    videoEnded_ = true;
    // Offline the no-connection notice has already told the player why.
    if (Initialization::IsConnected()) NoVideoNotice::ShowNoVideo();
}

QB_REGISTER(AdMob);

}  // namespace quobble
