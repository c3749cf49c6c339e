#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LocalAdNetwork.h"
#include "LocalAdOverlay.h"
#include "ReturningPlayer.h"
#include "anim/Clips.h"
#include "core/Initialization.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/View.h"
#include "widgets/Widget.h"

namespace {

// An object's rectangle on the screen in output pixels: top and bottom, y down.
struct Span {
    double top, bottom;
};

Span OnScreen(const qb::SceneObject& o, int w, int h) {
    qb::Vec2 fallback{100, 100};
    if (auto* img = o.Get<qb::Image>()) fallback = img->size;
    const qb::WidgetRect r = qb::RectOf(o, fallback);
    const qb::Affine m = qb::View::ToPixels(o, w, h);
    const double a = m.Apply(o.LocalToWorld(r.centre - r.size * 0.5)).y;
    const double b = m.Apply(o.LocalToWorld(r.centre + r.size * 0.5)).y;
    return {std::min(a, b), std::max(a, b)};
}

// The shipped main scene of a returning player with the local ad network on, online, once its banner shows.
struct BannerScene {
    BannerScene(int width, int height, const char* ads = "fill") : w(width), h(height) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        quobble::test::StoreReturningPlayer();
        qb::Input::Reset();
        qb::Input::SetScreenSize(w, h);
        qb::Network::SetReachability(qb::Reachability::ViaLocalAreaNetwork);
        qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        auto network_ = std::make_unique<qb::LocalAdNetwork>(ads);
        network = network_.get();
        qb::AdNetwork::Set(std::move(network_));
        engine.LoadScene("Quobble");
        Run(1.5);
    }
    ~BannerScene() {
        engine.Adopt(nullptr);
        qb::AdNetwork::Set(nullptr);
        qb::SharedValues::ResetAll();
        qb::Input::Reset();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            network->Update(1.0 / 60);
            qb::Canvas::LayOut(*engine.scene(), w, h);
            engine.Step(1.0 / 60);
        }
    }
    Span Rect(const std::string& path) { return OnScreen(*engine.scene()->Root("Canvas")->Find(path), w, h); }

    int w, h;
    qb::Engine engine;
    qb::LocalAdNetwork* network = nullptr;
};

// The banner takes the bottom strip of every portrait screen, and every control of the menu and of a run sits
// wholly above it, so none is ever under the advert.
TEST(AdBannerLayout, EveryControlStaysAboveTheBannerOnEveryScreen) {
    const int sizes[][2] = {{540, 960}, {1080, 2400}, {1536, 2048}, {1200, 1600}, {1080, 2520}};
    const char* menu[] = {"ScreenChanger/Menu/Play",       "ScreenChanger/Menu/Achievements",
                          "ScreenChanger/Menu/Challenges", "ScreenChanger/Menu/Gifts",
                          "ScreenChanger/Menu/Shop",       "ScreenChanger/Menu/Social/Instagram",
                          "ScreenChanger/Menu/Share"};
    // The dialogs' lowest controls, each with the panel that shows it.
    const char* dialogs[][2] = {{"Username Panel", "Window/SaveUsername"},
                                {"Exit Menu/Rate Panel", "Window/Later"},
                                {"Exit Menu/Exit Panel", "Window/Cancel"},
                                {"Challenges Panel/Challenge Window", "Window/StartChallenge"},
                                {"Achievements Panel", "Window/List"}};
    for (const auto& size : sizes) {
        const std::string name = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        BannerScene s(size[0], size[1]);
        ASSERT_TRUE(s.network->overlay().bannerShown()) << name;
        const Span banner = OnScreen(*s.network->overlay().root()->Find("Ad Banner"), s.w, s.h);
        EXPECT_NEAR(banner.bottom, s.h, 1) << name;
        EXPECT_NEAR(banner.bottom - banner.top, qb::Input::safeAreaInsets().bottom, 1) << name;
        for (const char* path : menu)
            EXPECT_LE(s.Rect(path).bottom, banner.top + 0.5) << name << " " << path;
        for (const auto& [panel, control] : dialogs) {
            s.engine.scene()->Root("Canvas")->Find(panel)->SendMessage("OpenMenu");
            s.Run(0.5);
            const std::string path = std::string(panel) + "/" + control;
            EXPECT_LE(s.Rect(path).bottom, banner.top + 0.5) << name << " " << path;
            s.engine.scene()->Root("Canvas")->Find(panel)->SendMessage("CloseMenu");
            s.Run(0.5);
        }
        for (const char* clip : {"LeftInGame", "JumpInGame", "RightInGame"})
            s.engine.scene()
                ->Root("Canvas")
                ->Find(std::string("ScreenChanger/Controls/") +
                       std::string(clip).substr(0, std::string(clip).find("In")))
                ->Get<qb::Clips>()
                ->Play(clip);
        s.Run(0.5);
        for (const char* path :
             {"ScreenChanger/Controls/Left", "ScreenChanger/Controls/Jump", "ScreenChanger/Controls/Right"}) {
            const Span r = s.Rect(path);
            EXPECT_LE(r.bottom, banner.top + 0.5) << name << " " << path;
            EXPECT_GE(r.top, 0) << name << " " << path;
        }
    }
}

// A first start requests the banner in the main scene and it shows on in the tutorial that follows: the tutorial's
// button to go on sits wholly above it on every screen.
TEST(AdBannerLayout, TheTutorialsNextStaysAboveTheBanner) {
    for (const auto& size : {std::pair{540, 960}, std::pair{1080, 2400}, std::pair{1536, 2048}}) {
        const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
        BannerScene s(size.first, size.second);
        ASSERT_TRUE(s.network->overlay().bannerShown()) << name;
        s.engine.LoadScene("Tutorial");
        s.Run(0.5);
        ASSERT_EQ(s.engine.sceneName(), "Tutorial");
        ASSERT_TRUE(s.network->overlay().bannerShown()) << name;
        const Span banner = OnScreen(*s.network->overlay().root()->Find("Ad Banner"), s.w, s.h);
        const Span next = s.Rect("Next");
        EXPECT_LE(next.bottom, banner.top + 0.5) << name;
        EXPECT_GE(next.top, 0) << name;
    }
}

// A panel's pieces that follow a rect keep their place in the panel's window when the banner raises the safe area:
// the window moves up with them, and nothing of the window slides over another piece.
TEST(AdBannerLayout, PanelPiecesKeepTheirPlaceInTheirWindowWhenTheBannerShows) {
    const std::pair<const char*, const char*> pieces[] = {
        {"ScreenChanger/Game/Continue Panel/Window", "Skip"},
        {"ScreenChanger/End/Bonus Panel/Window", "Decline"},
        {"Settings Panel/Window", "Music Row/MusicVolume"},
        {"Leaderboard Panel/Window", "List"},
    };
    // The offset of each piece from its window's top, with the panels shown.
    auto offsets = [&](const char* ads) {
        BannerScene s(540, 960, ads);
        for (const auto& [window, piece] : pieces)
            s.engine.scene()->Root("Canvas")->Find(window)->SetActive(true);
        s.Run(0.1);
        std::vector<double> out;
        for (const auto& [window, piece] : pieces)
            out.push_back(s.Rect(std::string(window) + "/" + piece).top - s.Rect(window).top);
        return std::make_pair(out, s.network->overlay().bannerShown());
    };
    const auto [withBanner, shown] = offsets("fill");
    const auto [without, none] = offsets("nofill");
    ASSERT_TRUE(shown);
    ASSERT_FALSE(none);
    for (std::size_t i = 0; i < std::size(pieces); ++i)
        EXPECT_NEAR(withBanner[i], without[i], 0.5) << pieces[i].first << "/" << pieces[i].second;
}

}  // namespace
