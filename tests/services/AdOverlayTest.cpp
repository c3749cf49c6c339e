#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LocalAdNetwork.h"
#include "LocalAdOverlay.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "net/Network.h"
#include "widgets/Canvas.h"
#include "widgets/TextLabel.h"
#include "widgets/View.h"

using namespace quobble;
using quobble::test::GameScene;

namespace {

// A scene with one canvas panel and the local network drawing over it, stepped as the game's loop does.
struct Adverts {
    explicit Adverts(const std::string& mode) : network(mode) {
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        s.Build(nlohmann::json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Panel", "components": [{"type": "Image", "size": [1080, 1920]}]}]})"));
        Frame();
    }
    ~Adverts() { qb::Input::SetOverlayInsets({}); }
    void Frame() {
        // The network goes first, so that what it changes on the overlay is there for the scene's
        // step in the same frame.
        network.Update(1.0 / 60);
        s.Frame();
    }
    void Run(double seconds) {
        // The 0.5 rounds to the nearest frame; a product that falls just below a whole number
        // would otherwise lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            Frame();
    }
    // Needs the overlay's root, which is null after a new scene is adopted until the network's
    // next update.
    qb::SceneObject* Ad(const char* path) { return network.overlay().root()->Find(path); }
    // A finger down and up on the object, through the canvas's hit-testing.
    void Tap(const qb::SceneObject& o) {
        const qb::Vec2 at = qb::View::ScreenPointOf(o, qb::Input::screenWidth(), qb::Input::screenHeight());
        s.Touch(qb::TouchPhase::Began, at);
        s.Touch(qb::TouchPhase::Ended, at);
    }
    // What a tap in the middle of the screen lands on.
    qb::SceneObject* TopAtCentre() { return qb::UiInput::TopMostAt(s.scene(), 540, 960, 1080, 1920); }

    GameScene s;
    qb::LocalAdNetwork network;
};

TEST(LocalAdNetwork, TheRunsSettingDecidesWhatLoadsAndWhetherAVideoPays) {
    struct Case {
        const char* mode;
        bool loads;
        double closedAt;  // seconds after the show; 0: plays to its end
        bool pays;
    };
    // "skip" loads like "fill" but closes the video halfway without paying; "nofill" loads
    // nothing.
    const Case cases[] = {{"fill", true, 0, true}, {"nofill", false, 0, false}, {"skip", true, 1.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Adverts a(c.mode);
        int rewarded = 0, loaded = 0;
        auto banner = a.network.CreateBanner("banner-unit");
        banner->onAdLoaded = [&] {
            ++loaded;
            banner->Show();
        };
        banner->LoadAd({});
        auto interstitial = a.network.CreateInterstitial("interstitial-unit");
        interstitial->LoadAd({});
        qb::RewardedVideo& video = a.network.rewardedVideo();
        video.onAdRewarded = [&](const std::string&, double) { ++rewarded; };
        video.LoadAd({}, "video-unit");
        a.Frame();
        EXPECT_EQ(loaded, c.loads ? 1 : 0);
        EXPECT_EQ(a.network.overlay().bannerShown(), c.loads);
        EXPECT_EQ(interstitial->IsLoaded(), c.loads);
        EXPECT_EQ(video.IsLoaded(), c.loads);

        video.Show();
        a.Frame();
        // Showing a video that never loaded does nothing, and five seconds later there is still no
        // reward.
        if (!c.loads) {
            EXPECT_STREQ(a.network.overlay().fullScreen(), "");
            a.Run(5);
            EXPECT_EQ(rewarded, 0);
            continue;
        }
        ASSERT_STREQ(a.network.overlay().fullScreen(), "video");
        EXPECT_TRUE(a.Ad("Ad Video/CloseAd")->ActiveInHierarchy());
        EXPECT_EQ(a.Ad("Ad Video/Unit")->Get<qb::TextLabel>()->text, "video-unit");
        // Over everything: a tap anywhere lands on the advert, not on the panel below.
        EXPECT_EQ(a.TopAtCentre(), a.Ad("Ad Video"));
        // The next video loads while this one plays, and can be shown once it has closed.
        video.LoadAd({}, "video-unit");
        // The request made during playback is not reported as loaded until the video has closed;
        // the last check of the loop sees it ready.
        EXPECT_FALSE(video.IsLoaded());
        // With the frame above, about 1.42 s into the video and so just before "skip" closes it at
        // 1.5 s. The next 0.2 s go past that point, and from there the two modes differ.
        a.Run(1.4);
        EXPECT_EQ(a.Ad("Ad Video/Countdown")->Get<qb::TextLabel>()->text, "Reward in 2");
        a.Run(0.2);
        // Converted to std::string because comparing the bare pointers would compare addresses,
        // not text.
        EXPECT_EQ(std::string(a.network.overlay().fullScreen()) == "video", c.closedAt == 0) << "1.6 s in";
        a.Run(1.5);
        EXPECT_STREQ(a.network.overlay().fullScreen(), "");
        EXPECT_EQ(rewarded, c.pays ? 1 : 0);
        // With the advert gone, touches reach the game's panel again.
        EXPECT_EQ(a.TopAtCentre(), a.s.Find("Canvas/Panel"));
        EXPECT_TRUE(video.IsLoaded());
    }
}

TEST(LocalAdNetwork, CloseAdEndsAVideoWithoutItsRewardAndAnInterstitialAtOnce) {
    Adverts a("fill");
    int rewarded = 0;
    qb::RewardedVideo& video = a.network.rewardedVideo();
    video.onAdRewarded = [&](const std::string&, double) { ++rewarded; };
    video.LoadAd({}, "video-unit");
    video.Show();
    a.Run(1);
    a.Tap(*a.Ad("Ad Video/CloseAd"));
    EXPECT_STREQ(a.network.overlay().fullScreen(), "");
    // Runs well past the video's normal end, to show that closing it early cancels the reward
    // instead of delaying it.
    a.Run(4);
    EXPECT_EQ(rewarded, 0);

    auto interstitial = a.network.CreateInterstitial("interstitial-unit");
    interstitial->LoadAd({});
    interstitial->Show();
    // Ten seconds without a touch must not close it: an interstitial has no timer, only its
    // button.
    a.Run(10);  // waits for the player, however long
    ASSERT_STREQ(a.network.overlay().fullScreen(), "interstitial");
    EXPECT_EQ(a.Ad("Ad Interstitial/Card/Unit")->Get<qb::TextLabel>()->text, "interstitial-unit");
    a.Tap(*a.Ad("Ad Interstitial/CloseAd"));
    EXPECT_STREQ(a.network.overlay().fullScreen(), "");
    EXPECT_FALSE(interstitial->IsLoaded()) << "shown once per load";
}

TEST(LocalAdNetwork, TheEngineServicePlaysOnTheSameOverlayAndNeedsTheNetwork) {
    Adverts a("fill");
    auto service = a.network.CreateEngineService();
    std::vector<qb::AdShowResult> ends;
    ASSERT_TRUE(service->IsReady());
    // Show() says at once whether the video starts; how it ended arrives later through the
    // callback.
    ASSERT_TRUE(service->Show([&](qb::AdShowResult r) { ends.push_back(r); }));
    a.Frame();
    EXPECT_STREQ(a.network.overlay().fullScreen(), "video");
    EXPECT_FALSE(service->IsReady()) << "one video at a time";
    // Asks the overlay directly, so the rule of one full-screen advert holds there too and not
    // just in the service.
    EXPECT_FALSE(a.network.overlay().ShowVideo(nullptr, "", "", 1, 0, {})) << "nor a second full-screen advert";
    a.Run(3.1);
    // Compares the whole list, so a callback that came twice would fail as well.
    EXPECT_EQ(ends, std::vector<qb::AdShowResult>{qb::AdShowResult::Finished});

    qb::Network::SetReachability(qb::Reachability::NotReachable);
    EXPECT_FALSE(service->IsReady());
    EXPECT_FALSE(service->Show([&](qb::AdShowResult r) { ends.push_back(r); }));
    // A refused Show() reports through its return value alone and never calls the callback.
    EXPECT_EQ(ends.size(), 1u);
    qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);

    qb::LocalAdNetwork skipping("skip");
    auto skipped = skipping.CreateEngineService();
    ASSERT_TRUE(skipped->Show([&](qb::AdShowResult r) { ends.push_back(r); }));
    // Four seconds, stepped by hand because Adverts::Frame() updates only its own network.
    for (int i = 0; i < 240; ++i)
        skipping.Update(1.0 / 60);
    EXPECT_EQ(ends.back(), qb::AdShowResult::Skipped);
    EXPECT_FALSE(qb::LocalAdNetwork("nofill").CreateEngineService()->IsReady());
}

TEST(LocalAdOverlay, StaysTheTopRootInEverySceneAndKeepsControlsAboveItsBanner) {
    Adverts a("fill");
    auto banner = a.network.CreateBanner("banner-unit");
    banner->onAdLoaded = [&] { banner->Show(); };
    banner->LoadAd({});
    a.Frame();
    qb::SceneObject* root = a.network.overlay().root();
    ASSERT_NE(root, nullptr);
    // Later roots draw over earlier ones, so the overlay has to be the last.
    EXPECT_EQ(root->SiblingIndex(), static_cast<int>(a.s.scene().roots().size()) - 1);
    // A canvas made later still draws below the adverts.
    a.s.Build(nlohmann::json::parse(R"({"name": "Late", "components": [{"type": "Canvas"}]})"));
    a.Frame();
    // The new canvas was added behind the overlay in the list; one frame is enough for the overlay
    // to take the last place back.
    EXPECT_EQ(root->SiblingIndex(), static_cast<int>(a.s.scene().roots().size()) - 1);
    // The banner's strip, in pixels of a 1080 x 1920 screen, is kept free for the game's controls.
    EXPECT_FLOAT_EQ(qb::Input::safeAreaInsets().bottom, qb::LocalAdOverlay::kBannerHeight);
    EXPECT_EQ(a.Ad("Ad Banner/Unit")->Get<qb::TextLabel>()->text, "banner-unit");
    // Destroying the banner object is enough to remove it: by the next frame the strip is gone and
    // the safe area is whole again.
    banner.reset();
    a.Frame();
    EXPECT_FALSE(a.network.overlay().bannerShown());
    EXPECT_FLOAT_EQ(qb::Input::safeAreaInsets().bottom, 0);

    // A new scene gets an overlay of its own, showing what is on.
    a.network.rewardedVideo().LoadAd({}, "video-unit");
    a.network.rewardedVideo().Show();
    a.s.engine().Adopt(std::make_unique<qb::Scene>("Next"));
    // The old root went with its scene, so the network must not hand out a pointer to it; the next
    // update builds a new one in the scene now active.
    EXPECT_EQ(a.network.overlay().root(), nullptr);
    a.network.Update(1.0 / 60);
    ASSERT_NE(a.network.overlay().root(), nullptr);
    EXPECT_EQ(a.network.overlay().root()->scene(), qb::Scene::Active());
    // The video started before the change of scene and is still on, so the new overlay has to show
    // it without another Show().
    EXPECT_TRUE(a.Ad("Ad Video")->activeSelf());
}

}  // namespace
