#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scene/Component.h"
#include "widgets/Layer.h"

namespace qb {

class Scene;
class SceneObject;
class TextLabel;
class LayoutRect;
class LocalAdOverlay;

// Marks the overlay's root in a scene and tells the overlay when the scene takes it away.
class LocalAdOverlayRoot : public Component {
    QB_COMPONENT(LocalAdOverlayRoot)
public:
    void OnDestroy() override;
    LocalAdOverlay* overlay = nullptr;
};

// What the local test adverts look like: engine objects under a canvas root of their own, kept last among the
// active scene's roots so they draw over every panel and take touches first, and built again in every scene that
// loads. It shows a bottom banner and one full-screen advert at a time, an interstitial or a rewarded video, each
// with its close control "CloseAd". A shown banner covers the bottom of the screen, so it is reported to the
// canvas layout as an overlay inset and anchored controls move above it. A full-screen advert is the platform's
// layer over every layer of the scene: while it shows, only its close control takes input.
class LocalAdOverlay {
public:
    static constexpr float kBannerHeight = 150;  // reference units: 50 dp of a 360 dp wide phone

    // finished: the video played to its end (false when closed early, and always for an interstitial).
    using Closed = std::function<void(bool finished)>;

    LocalAdOverlay();
    ~LocalAdOverlay();
    LocalAdOverlay(const LocalAdOverlay&) = delete;
    LocalAdOverlay& operator=(const LocalAdOverlay&) = delete;

    // Once a frame with its real seconds: puts the overlay into the active scene, plays the video and draws.
    void Update(double dt);

    void ShowBanner(const void* owner, const std::string& unitId);
    void HideBanner(const void* owner);
    bool bannerShown() const { return bannerOwner_ != nullptr; }
    bool ShowsBanner(const void* owner) const { return owner && bannerOwner_ == owner; }

    // One full-screen advert at a time: false when another is up. A video runs `seconds` and, with closeAfter above
    // 0, is closed by itself that many seconds in (as a player who closes it early).
    bool ShowInterstitial(const void* owner, const std::string& unitId, Closed onClosed);
    bool ShowVideo(const void* owner, const std::string& brand, const std::string& unitId, double seconds,
                   double closeAfter, Closed onClosed);
    // What CloseAd does: the full-screen advert closes, a video before its end without its reward.
    void CloseFullScreen();
    // An owner that goes takes its banner and its advert with it, without being called back.
    void Forget(const void* owner);

    // "interstitial", "video" or "".
    const char* fullScreen() const;
    double videoLeft() const { return kind_ == Kind::Video ? length_ - elapsed_ : 0; }
    SceneObject* root() const { return root_; }

    void RootGone() {
        root_ = nullptr;
        fullScreenLayer_.Forget();
    }

private:
    enum class Kind { None, Interstitial, Video };
    struct Parts;

    void Place(Scene& scene);
    void Draw();
    void End(bool finished);

    std::unique_ptr<Parts> parts_;  // where the current root's pieces are (the scene owns them)
    SceneObject* root_ = nullptr;
    LocalAdOverlayRoot* marker_ = nullptr;

    const void* bannerOwner_ = nullptr;
    std::string bannerUnit_;
    Kind kind_ = Kind::None;
    const void* owner_ = nullptr;
    std::string brand_, unit_;
    double length_ = 0, elapsed_ = 0, closeAfter_ = 0;
    Closed onClosed_;
    Layer fullScreenLayer_{Layer::Level::Platform};
};

}  // namespace qb
