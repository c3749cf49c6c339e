#include "LocalAdNetwork.h"

#include "LocalAdOverlay.h"

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "net/Network.h"

namespace qb {

class LocalAdNetwork::Banner : public BannerView {
public:
    Banner(std::shared_ptr<LocalAdOverlay> overlay, std::string unit, bool fills)
        : overlay_(std::move(overlay)), unit_(std::move(unit)), fills_(fills) {}
    ~Banner() override { overlay_->HideBanner(this); }
    void LoadAd(const AdRequest&) override { loadPending_ = fills_; }
    void Show() override {
        if (loaded_) overlay_->ShowBanner(this, unit_);
    }
    void Hide() override { overlay_->HideBanner(this); }
    void Destroy() override {
        loaded_ = false;
        overlay_->HideBanner(this);
    }
    nlohmann::json RunState() const override {
        return {
            {"unit", unit_}, {"pending", loadPending_}, {"loaded", loaded_}, {"shown", overlay_->ShowsBanner(this)}};
    }
    void RestoreRunState(const nlohmann::json& state) override {
        loadPending_ = state.at("pending").get<bool>() && fills_;
        loaded_ = state.at("loaded").get<bool>() && fills_;
        if (state.at("shown").get<bool>()) Show();
    }
    // The loaded event comes a frame after the request, as from a real network.
    void Update() {
        if (!loadPending_) return;
        loadPending_ = false;
        loaded_ = true;
        if (onAdLoaded) onAdLoaded();
    }

private:
    std::shared_ptr<LocalAdOverlay> overlay_;
    std::string unit_;
    bool fills_;
    bool loadPending_ = false;
    bool loaded_ = false;
};

class LocalAdNetwork::Interstitial : public InterstitialAd {
public:
    Interstitial(std::shared_ptr<LocalAdOverlay> overlay, std::string unit, bool fills)
        : overlay_(std::move(overlay)), unit_(std::move(unit)), fills_(fills) {}
    ~Interstitial() override { overlay_->Forget(this); }
    void LoadAd(const AdRequest&) override { loaded_ = fills_; }
    bool IsLoaded() const override { return loaded_; }
    nlohmann::json RunState() const override { return {{"unit", unit_}, {"loaded", loaded_}}; }
    void RestoreRunState(const nlohmann::json& state) override { loaded_ = state.at("loaded").get<bool>() && fills_; }
    void Show() override {
        if (!loaded_) return;
        if (!overlay_->ShowInterstitial(this, unit_,
                                        [](bool) { Log::Info("Local ad network: test interstitial closed"); }))
            return;
        loaded_ = false;
        Log::Info("Local ad network: test interstitial shown");
    }

private:
    std::shared_ptr<LocalAdOverlay> overlay_;
    std::string unit_;
    bool fills_;
    bool loaded_ = false;
};

class LocalAdNetwork::Video : public RewardedVideo {
public:
    Video(LocalAdNetwork& network) : network_(network) {}
    ~Video() override { network_.overlay_->Forget(this); }
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        loaded_ = network_.fills();
        unit_ = adUnitId;
    }
    // The next video may load while one plays; it can be shown once that one has closed.
    bool IsLoaded() const override { return loaded_ && !playing_; }
    // A video on the screen when a scene loads is not kept: none is (the continue's reload comes after its video).
    nlohmann::json RunState() const override { return {{"unit", unit_}, {"loaded", loaded_}}; }
    void RestoreRunState(const nlohmann::json& state) override {
        unit_ = state.at("unit").get<std::string>();
        loaded_ = state.at("loaded").get<bool>() && network_.fills();
    }
    void Show() override {
        if (!IsLoaded()) {
            Log::Info("Local ad network: no rewarded video loaded, nothing shown");
            return;
        }
        if (!network_.overlay_->ShowVideo(this, "Local ad network: rewarded video", unit_, kVideoSeconds,
                                          network_.CloseAfter(), [this](bool finished) { Closed(finished); })) {
            Log::Info("Local ad network: another advert is on the screen, no rewarded video shown");
            return;
        }
        loaded_ = false;
        playing_ = true;
        Log::Info("Local ad network: test rewarded video playing");
    }
    bool playing() const { return playing_; }

private:
    void Closed(bool finished) {
        playing_ = false;
        if (finished) {
            Log::Info("Local ad network: test rewarded video finished");
            if (onAdRewarded) onAdRewarded("coins", 1);
        } else {
            Log::Info("Local ad network: test rewarded video closed early");
        }
        if (onAdClosed) onAdClosed();
    }

    LocalAdNetwork& network_;
    std::string unit_;
    bool loaded_ = false;
    bool playing_ = false;
};

// The engine's own service: always has a video while the network fills and the device is online.
class LocalAdNetwork::EngineService : public EngineAds {
public:
    EngineService(std::shared_ptr<LocalAdOverlay> overlay, bool fills, double closeAfter)
        : overlay_(std::move(overlay)), fills_(fills), closeAfter_(closeAfter) {}
    ~EngineService() override { overlay_->Forget(this); }
    bool IsReady() const override {
        return fills_ && Network::GetReachability() != Reachability::NotReachable && !*overlay_->fullScreen();
    }
    bool Show(std::function<void(AdShowResult)> onEnd) override {
        if (!IsReady()) return false;
        const bool shown = overlay_->ShowVideo(
            this, "Engine ads: rewarded video", "placement rewardedVideo", kVideoSeconds, closeAfter_,
            [onEnd](bool finished) {
                Log::Info(finished ? "Engine ads: test video finished" : "Engine ads: test video closed early");
                if (onEnd) onEnd(finished ? AdShowResult::Finished : AdShowResult::Skipped);
            });
        if (shown) Log::Info("Engine ads: test video playing");
        return shown;
    }

private:
    std::shared_ptr<LocalAdOverlay> overlay_;
    bool fills_;
    double closeAfter_;
};

LocalAdNetwork::LocalAdNetwork(std::string mode)
    : mode_(std::move(mode)), overlay_(std::make_shared<LocalAdOverlay>()), video_(std::make_unique<Video>(*this)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::Initialize(const std::string& appId) {
    Log::Info("Local ad network: initialised for " + appId);
}

void LocalAdNetwork::Initialize(std::function<void(bool ready)> onComplete) {
    if (onComplete) onComplete(true);
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string& adUnitId) {
    auto banner = std::make_shared<Banner>(overlay_, adUnitId, fills());
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<Interstitial>(overlay_, adUnitId, fills());
}

RewardedVideo& LocalAdNetwork::rewardedVideo() {
    return *video_;
}

std::unique_ptr<EngineAds> LocalAdNetwork::CreateEngineService() {
    return std::make_unique<EngineService>(overlay_, fills(), CloseAfter());
}

bool LocalAdNetwork::videoPlaying() const {
    return video_->playing();
}

void LocalAdNetwork::Update(double dt) {
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
    for (size_t i = 0; i < banners_.size(); ++i)
        if (auto b = banners_[i].lock()) b->Update();
    overlay_->Update(dt);
}

}  // namespace qb
