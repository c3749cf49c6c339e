#include "local/LocalAdNetwork.h"

#include "base/Log.h"

namespace qb {

class LocalAdNetwork::Banner : public BannerView {
public:
    explicit Banner(bool fills) : fills_(fills) {}
    void LoadAd(const AdRequest&) override { loadPending_ = fills_; }
    void Show() override { shown_ = true; }
    void Hide() override { shown_ = false; }
    void Destroy() override { shown_ = false; }
    // The loaded event comes a frame after the request, as from a real network.
    void Update() {
        if (!loadPending_) return;
        loadPending_ = false;
        if (onAdLoaded) onAdLoaded();
    }

private:
    bool fills_;
    bool loadPending_ = false;
    bool shown_ = false;
};

class LocalAdNetwork::Interstitial : public InterstitialAd {
public:
    explicit Interstitial(bool fills) : fills_(fills) {}
    void LoadAd(const AdRequest&) override { loaded_ = fills_; }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_) return;
        loaded_ = false;
        Log::Info("Local ad network: test interstitial shown");
    }

private:
    bool fills_;
    bool loaded_ = false;
};

class LocalAdNetwork::Video : public RewardedVideo {
public:
    explicit Video(const std::string& mode) : mode_(mode) {}
    void LoadAd(const AdRequest&, const std::string&) override { loaded_ = mode_ != "nofill"; }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        if (!loaded_ || playing_) return;
        loaded_ = false;
        playing_ = true;
        left_ = kVideoSeconds;
        Log::Info("Local ad network: test rewarded video playing");
    }
    void Update(double dt) {
        if (!playing_) return;
        // "skip" closes the video halfway, before it earns anything.
        left_ -= dt;
        if (mode_ == "skip" && left_ <= kVideoSeconds / 2) {
            playing_ = false;
            Log::Info("Local ad network: test rewarded video closed early");
            return;
        }
        if (left_ > 0) return;
        playing_ = false;
        if (onAdRewarded) onAdRewarded("coins", 1);
    }
    bool playing() const { return playing_; }

private:
    std::string mode_;
    bool loaded_ = false;
    bool playing_ = false;
    double left_ = 0;
};

LocalAdNetwork::LocalAdNetwork(std::string mode) : mode_(std::move(mode)), video_(std::make_unique<Video>(mode_)) {}

void LocalAdNetwork::Initialize(const std::string& appId) {
    Log::Info("Local ad network: initialised for " + appId);
}

void LocalAdNetwork::Initialize(std::function<void(bool ready)> onComplete) {
    if (onComplete) onComplete(true);
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string&) {
    auto banner = std::make_shared<Banner>(fills());
    banners_.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> LocalAdNetwork::CreateInterstitial(const std::string&) {
    return std::make_shared<Interstitial>(fills());
}

LocalAdNetwork::~LocalAdNetwork() = default;

RewardedVideo& LocalAdNetwork::rewardedVideo() {
    return *video_;
}

bool LocalAdNetwork::videoPlaying() const {
    return video_->playing();
}

void LocalAdNetwork::Update(double dt) {
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
    for (size_t i = 0; i < banners_.size(); ++i)
        if (auto b = banners_[i].lock()) b->Update();
    video_->Update(dt);
}

}  // namespace qb
