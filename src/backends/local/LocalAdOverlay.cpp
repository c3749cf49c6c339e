#include "LocalAdOverlay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "base/PortableMath.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneObject.h"
#include "scene/StateDump.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/LayoutRect.h"
#include "widgets/TextLabel.h"

namespace qb {

namespace {

const LocalAdOverlay* shown = nullptr;  // the live overlay, for the state dump

// "ads": the adverts on the screen, e.g. ["banner", "video"].
const StateEntry kAds("ads", [] {
    nlohmann::json list = nlohmann::json::array();
    if (shown && shown->bannerShown()) list.push_back("banner");
    if (shown && *shown->fullScreen()) list.push_back(shown->fullScreen());
    return list;
});

// The overlay's objects in the scene file form. Reference units, origin at the centre of a 1080 x 1920 screen.
const char* const kTree = R"({
 "name": "Local Ads",
 "components": [{"type": "Canvas"}, {"type": "LocalAdOverlayRoot"}],
 "children": [
  {"name": "Ad Banner", "active": false, "position": [0, -960], "components": [
    {"type": "LayoutRect", "size": [1080, 150], "pivot": [0.5, 0], "anchorMin": [0, 0], "anchorMax": [1, 0],
     "fullScreen": true},
    {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "color": "#ffffff"}],
   "children": [
    {"name": "Edge", "position": [0, 150], "components": [
      {"type": "LayoutRect", "size": [1080, 5], "pivot": [0.5, 1], "anchorMin": [0, 1], "anchorMax": [1, 1]},
      {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "color": "#c5cbd6", "raycastTarget": false}]},
    {"name": "Logo", "position": [-420, 75], "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Logo.svg", "size": [104, 104], "raycastTarget": false}]},
    {"name": "Badge", "position": [-275, 106], "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Badge.svg", "size": [150, 50], "raycastTarget": false}],
     "children": [{"name": "Text", "components": [
      {"type": "TextLabel", "text": "Test Ad", "fontSize": 30, "size": [140, 46], "color": "#26324a", "bold": true}]}]},
    {"name": "Title", "position": [140, 106], "components": [
      {"type": "TextLabel", "text": "Local ad network: test banner", "fontSize": 34, "size": [660, 50],
       "color": "#26324a", "bold": true, "align": "left", "bestFit": true}]},
    {"name": "Unit", "position": [10, 46], "components": [
      {"type": "TextLabel", "text": "", "fontSize": 30, "size": [620, 46], "color": "#5b6b86", "align": "left",
       "richText": false, "bestFit": true}]}]},

  {"name": "Ad Interstitial", "active": false, "components": [
    {"type": "LayoutRect", "size": [1080, 1920], "anchorMin": [0, 0], "anchorMax": [1, 1], "fullScreen": true},
    {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "color": "#000000e0"}],
   "children": [
    {"name": "Card", "position": [0, -20], "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "size": [900, 1360], "color": "#ffffff"}],
     "children": [
      {"name": "Badge", "position": [-330, 610], "components": [
        {"type": "Image", "sprite": "Sprites/Ads/Badge.svg", "size": [150, 50], "raycastTarget": false}],
       "children": [{"name": "Text", "components": [
        {"type": "TextLabel", "text": "Test Ad", "fontSize": 30, "size": [140, 46], "color": "#26324a",
         "bold": true}]}]},
      {"name": "Brand", "position": [70, 610], "components": [
        {"type": "TextLabel", "text": "Local ad network", "fontSize": 34, "size": [600, 50], "color": "#5b6b86",
         "align": "left"}]},
      {"name": "Art", "position": [0, 270], "components": [
        {"type": "Image", "sprite": "Sprites/Ads/Scene.svg", "size": [820, 461], "raycastTarget": false}],
       "children": [{"name": "Balloon", "position": [-220, 40], "components": [
        {"type": "Image", "sprite": "Sprites/Ads/Balloon.svg", "size": [104, 144], "raycastTarget": false}]}]},
      {"name": "Title", "position": [0, -60], "components": [
        {"type": "TextLabel", "text": "This is a test interstitial", "fontSize": 58, "size": [820, 90],
         "color": "#26324a", "bold": true, "bestFit": true}]},
      {"name": "Body", "position": [0, -200], "components": [
        {"type": "TextLabel", "text": "Adverts in test mode show this page in place of a real advert.",
         "fontSize": 40, "size": [760, 150], "color": "#5b6b86", "wrap": true}]},
      {"name": "Unit", "position": [0, -340], "components": [
        {"type": "TextLabel", "text": "", "fontSize": 30, "size": [820, 50], "color": "#8a94a6",
         "richText": false, "bestFit": true}]},
      {"name": "Hint", "position": [0, -580], "components": [
        {"type": "TextLabel", "text": "Close the advert to go back", "fontSize": 36, "size": [820, 60],
         "color": "#5b6b86"}]}]},
    {"name": "CloseAd", "position": [455, 875], "components": [
      {"type": "LayoutRect", "size": [120, 120], "anchorMin": [1, 1], "anchorMax": [1, 1]},
      {"type": "Image", "sprite": "Sprites/Ads/Close.svg"},
      {"type": "Button"}]}]},

  {"name": "Ad Video", "active": false, "components": [
    {"type": "LayoutRect", "size": [1080, 1920], "anchorMin": [0, 0], "anchorMax": [1, 1], "fullScreen": true},
    {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "color": "#0b0f1a"}],
   "children": [
    {"name": "Badge", "position": [-425, 875], "components": [
      {"type": "LayoutRect", "size": [150, 50], "anchorMin": [0, 1], "anchorMax": [0, 1]},
      {"type": "Image", "sprite": "Sprites/Ads/Badge.svg", "raycastTarget": false}],
     "children": [{"name": "Text", "components": [
      {"type": "TextLabel", "text": "Test Ad", "fontSize": 30, "size": [140, 46], "color": "#26324a",
       "bold": true}]}]},
    {"name": "Brand", "position": [-65, 875], "components": [
      {"type": "LayoutRect", "size": [540, 50], "anchorMin": [0, 1], "anchorMax": [0, 1]},
      {"type": "TextLabel", "text": "", "fontSize": 34, "color": "#c9d1e0", "align": "left", "bestFit": true}]},
    {"name": "CloseAd", "position": [455, 875], "components": [
      {"type": "LayoutRect", "size": [120, 120], "anchorMin": [1, 1], "anchorMax": [1, 1]},
      {"type": "Image", "sprite": "Sprites/Ads/Close.svg"},
      {"type": "Button"}]},
    {"name": "Screen", "position": [0, 200], "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Scene.svg", "size": [1000, 562], "raycastTarget": false}],
     "children": [{"name": "Balloon", "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Balloon.svg", "size": [130, 180], "raycastTarget": false}]}]},
    {"name": "Headline", "position": [0, -200], "components": [
      {"type": "TextLabel", "text": "Test rewarded video", "fontSize": 66, "size": [960, 100], "color": "#ffffff",
       "bold": true}]},
    {"name": "Unit", "position": [0, -290], "components": [
      {"type": "TextLabel", "text": "", "fontSize": 30, "size": [960, 50], "color": "#8a94a6", "richText": false,
       "bestFit": true}]},
    {"name": "Countdown", "position": [0, -500], "components": [
      {"type": "TextLabel", "text": "", "fontSize": 56, "size": [900, 90], "color": "#ffd23f", "bold": true}]},
    {"name": "Track", "position": [0, -600], "components": [
      {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "size": [900, 26], "color": "#ffffff33",
       "raycastTarget": false}],
     "children": [{"name": "Fill", "position": [-450, 0], "components": [
      {"type": "LayoutRect", "size": [0, 26], "pivot": [0, 0.5]},
      {"type": "Image", "sprite": "Sprites/Ads/Solid.svg", "color": "#ffd23f", "raycastTarget": false}]}]},
    {"name": "Hint", "position": [0, -690], "components": [
      {"type": "TextLabel", "text": "Watch to the end for your reward", "fontSize": 38, "size": [900, 60],
       "color": "#c9d1e0"}]}]}
 ]
})";

constexpr float kTrackWidth = 900;
constexpr float kBalloonTravel = 760;  // across the video's picture

TextLabel* LabelAt(SceneObject& root, const char* path) {
    SceneObject* o = root.Find(path);
    return o ? o->Get<TextLabel>() : nullptr;
}

}  // namespace

struct LocalAdOverlay::Parts {
    SceneObject* banner = nullptr;
    SceneObject* interstitial = nullptr;
    SceneObject* video = nullptr;
    SceneObject* balloon = nullptr;
    TextLabel* bannerUnit = nullptr;
    TextLabel* interstitialUnit = nullptr;
    TextLabel* videoBrand = nullptr;
    TextLabel* videoUnit = nullptr;
    TextLabel* countdown = nullptr;
    LayoutRect* fill = nullptr;
    Canvas* canvas = nullptr;
};

void LocalAdOverlayRoot::OnDestroy() {
    if (overlay) overlay->RootGone();
}

LocalAdOverlay::LocalAdOverlay() : parts_(std::make_unique<Parts>()) {
    shown = this;
}

LocalAdOverlay::~LocalAdOverlay() {
    if (shown == this) shown = nullptr;
    // The scene may outlive the overlay: its root must not call back, nor be touched again.
    if (root_) {
        if (marker_) marker_->overlay = nullptr;
        Destroy(root_);
    }
    Input::SetOverlayInsets({});
}

void LocalAdOverlay::Place(Scene& scene) {
    if (root_ && root_->scene() == &scene) {
        const int last = static_cast<int>(scene.roots().size()) - 1;
        // Something made a root after ours: ours goes back on top.
        if (root_->SiblingIndex() != last) root_->SetSiblingIndex(last);
        return;
    }
    std::unique_ptr<SceneObject> built;
    try {
        built = SceneLoader::BuildTree(nlohmann::json::parse(kTree), "local ad overlay");
    } catch (const std::exception& e) {
        Log::Error(std::string("Local ad network: cannot build its overlay: ") + e.what());
        return;
    }
    root_ = scene.AddRoot(std::move(built));
    marker_ = root_->Get<LocalAdOverlayRoot>();
    marker_->overlay = this;
    Parts& p = *parts_;
    p = Parts{};
    p.banner = root_->Find("Ad Banner");
    p.interstitial = root_->Find("Ad Interstitial");
    p.video = root_->Find("Ad Video");
    p.balloon = root_->Find("Ad Video/Screen/Balloon");
    p.bannerUnit = LabelAt(*root_, "Ad Banner/Unit");
    p.interstitialUnit = LabelAt(*root_, "Ad Interstitial/Card/Unit");
    p.videoBrand = LabelAt(*root_, "Ad Video/Brand");
    p.videoUnit = LabelAt(*root_, "Ad Video/Unit");
    p.countdown = LabelAt(*root_, "Ad Video/Countdown");
    p.fill = root_->Find("Ad Video/Track/Fill")->Get<LayoutRect>();
    p.canvas = root_->Get<Canvas>();
    for (const char* close : {"Ad Interstitial/CloseAd", "Ad Video/CloseAd"})
        root_->Find(close)->Get<Button>()->onClick.AddListener([this] { CloseFullScreen(); });
}

void LocalAdOverlay::Update(double dt) {
    if (Scene* scene = Scene::Active()) Place(*scene);
    if (kind_ == Kind::Video) {
        elapsed_ += dt;
        if (closeAfter_ > 0 && elapsed_ >= closeAfter_)
            End(false);
        else if (elapsed_ >= length_)
            End(true);
    }
    Draw();
}

void LocalAdOverlay::Draw() {
    const bool banner = bannerShown();
    const float k =
        parts_->canvas && root_ ? parts_->canvas->ScaleFor(Input::screenWidth(), Input::screenHeight()) : 1.0f;
    Input::SetOverlayInsets({0, 0, 0, banner ? kBannerHeight * k : 0});
    if (!root_) return;
    Parts& p = *parts_;
    p.banner->SetActive(banner);
    if (banner) p.bannerUnit->text = bannerUnit_;
    p.interstitial->SetActive(kind_ == Kind::Interstitial);
    if (kind_ == Kind::Interstitial) p.interstitialUnit->text = unit_;
    p.video->SetActive(kind_ == Kind::Video);
    SceneObject* full = kind_ == Kind::Interstitial ? p.interstitial : kind_ == Kind::Video ? p.video : nullptr;
    if (!full)
        fullScreenLayer_.Close();
    else if (!fullScreenLayer_.isOpen() || fullScreenLayer_.root() != full)
        fullScreenLayer_.Open(fullScreen(), full);
    if (kind_ != Kind::Video) return;
    const double t = length_ > 0 ? std::min(1.0, elapsed_ / length_) : 1.0;
    p.videoBrand->text = brand_;
    p.videoUnit->text = unit_;
    p.countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(length_ - elapsed_ - 1e-9)));
    p.fill->size.x = static_cast<float>(kTrackWidth * t);
    // The "video": a balloon drifting across the picture and bobbing as it goes.
    p.balloon->localPosition = {static_cast<float>((t - 0.5) * kBalloonTravel),
                                static_cast<float>(30 * Sin(elapsed_ * 3.0)), 0};
}

void LocalAdOverlay::ShowBanner(const void* owner, const std::string& unitId) {
    bannerOwner_ = owner;
    bannerUnit_ = unitId;
}

void LocalAdOverlay::HideBanner(const void* owner) {
    if (bannerOwner_ == owner) bannerOwner_ = nullptr;
}

bool LocalAdOverlay::ShowInterstitial(const void* owner, const std::string& unitId, Closed onClosed) {
    if (kind_ != Kind::None) return false;
    kind_ = Kind::Interstitial;
    owner_ = owner;
    unit_ = unitId;
    onClosed_ = std::move(onClosed);
    Draw();
    return true;
}

bool LocalAdOverlay::ShowVideo(const void* owner, const std::string& brand, const std::string& unitId, double seconds,
                               double closeAfter, Closed onClosed) {
    if (kind_ != Kind::None) return false;
    kind_ = Kind::Video;
    owner_ = owner;
    brand_ = brand;
    unit_ = unitId;
    length_ = seconds;
    elapsed_ = 0;
    closeAfter_ = closeAfter;
    onClosed_ = std::move(onClosed);
    Draw();
    return true;
}

void LocalAdOverlay::CloseFullScreen() {
    if (kind_ != Kind::None) End(false);
}

void LocalAdOverlay::Forget(const void* owner) {
    HideBanner(owner);
    if (kind_ != Kind::None && owner_ == owner) {
        onClosed_ = nullptr;
        End(false);
    }
}

const char* LocalAdOverlay::fullScreen() const {
    switch (kind_) {
        case Kind::Interstitial:
            return "interstitial";
        case Kind::Video:
            return "video";
        default:
            return "";
    }
}

void LocalAdOverlay::End(bool finished) {
    Closed done = std::move(onClosed_);
    onClosed_ = nullptr;
    kind_ = Kind::None;
    owner_ = nullptr;
    Draw();
    if (done) done(finished);
}

QB_REGISTER(LocalAdOverlayRoot);

}  // namespace qb
