#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ReturningPlayer.h"
#include "anim/Clips.h"
#include "input/Input.h"
#include "net/Network.h"
#include "render/View.h"
#include "scene/Engine.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Widget.h"

namespace {

// An object's rectangle on the screen, in output pixels (y down).
struct PixelRect {
    double left, top, right, bottom;
    bool Inside(int w, int h) const { return left >= 0 && top >= 0 && right <= w && bottom <= h; }
    bool Contains(const PixelRect& o) const {
        return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
    }
};

// The shipped main scene on a screen of that size, a moment after it starts (the menu).
struct MainScene {
    MainScene(int width, int height) : w(width), h(height) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        quobble::test::StoreReturningPlayer();
        qb::Input::Reset();
        qb::Input::SetScreenSize(w, h);
        qb::Network::SetReachability(qb::Reachability::NotReachable);
        qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        engine.LoadScene("Quobble");
        Run(1);
    }
    ~MainScene() {
        engine.Adopt(nullptr);
        qb::SharedValues::ResetAll();
        qb::Input::Reset();
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            qb::Canvas::LayOut(*engine.scene(), w, h);
            engine.Step(1.0 / 60);
        }
    }
    qb::SceneObject* Find(const std::string& path) { return engine.scene()->Root("Canvas")->Find(path); }
    PixelRect Rect(const std::string& path) {
        const qb::SceneObject& o = *Find(path);
        qb::Vec2 fallback{100, 100};
        if (auto* img = o.Get<qb::Image>()) fallback = img->size;
        const qb::WidgetRect r = qb::RectOf(o, fallback);
        const qb::Affine m = qb::View::ToPixels(o, w, h);
        const qb::Vec2 a = m.Apply(o.LocalToWorld(r.centre - r.size * 0.5));
        const qb::Vec2 b = m.Apply(o.LocalToWorld(r.centre + r.size * 0.5));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    int w, h;
    qb::Engine engine;
};

struct Aspect {
    int w, h;
};
const Aspect kAspects[] = {{1080, 1920}, {540, 960}, {1080, 2400}, {1080, 2520}, {1536, 2048}, {1200, 1600}};

std::string Size(const Aspect& a) {
    return std::to_string(a.w) + "x" + std::to_string(a.h);
}

// The achievement pop-up waits above the top edge, and while it shows it sits whole on the screen below the run's
// score, over the menu's logo, on every portrait screen.
TEST(ProgressLayout, TheAchievementPopupShowsBelowTheScoreAndOverTheLogo) {
    const std::string popup = "Achievement Unlocked";
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(Size(a));
        MainScene s(a.w, a.h);
        EXPECT_LE(s.Rect(popup).bottom, 0) << "peeks in at rest";
        s.Find(popup)->Get<qb::Clips>()->Play("ShowAchievementUnlocked");
        s.Run(1);
        const PixelRect shown = s.Rect(popup);
        EXPECT_TRUE(shown.Inside(a.w, a.h));
        EXPECT_GE(shown.top, s.Rect("ScreenChanger/Game/HUD/Score Panel").bottom);
        EXPECT_TRUE(shown.Contains(s.Rect("ScreenChanger/Menu/Logo")));
        s.Run(3);
        EXPECT_LE(s.Rect(popup).bottom, 0) << "gone again";
    }
}

// The end screen's bonus offer and new-best mark, and the challenge-completed panel, stay whole on every screen.
TEST(ProgressLayout, TheEndAndChallengePanelsFitEveryScreen) {
    const char* panels[] = {"ScreenChanger/End/Bonus Panel/Window", "ScreenChanger/End/Window/New Best",
                            "Challenge Completed/Window"};
    for (const Aspect& a : kAspects) {
        MainScene s(a.w, a.h);
        s.Find("ScreenChanger/End/Window/New Best")->localScale = {1, 1, 1};
        for (const char* path : panels)
            EXPECT_TRUE(s.Rect(path).Inside(a.w, a.h)) << Size(a) << " " << path;
    }
}

// The menu's own panels and the back key's dialogs, opened: each window whole on the screen, with the lists' viewports
// inside their windows.
TEST(ProgressLayout, TheMenusAndDialogsFitEveryScreen) {
    const char* panels[] = {"Achievements Panel",   "Achievements Panel/Achievement Window",
                            "Challenges Panel",     "Challenges Panel/Challenge Window",
                            "Exit Menu/Rate Panel", "Exit Menu/Exit Panel",
                            "Username Panel"};
    for (const Aspect& a : kAspects) {
        MainScene s(a.w, a.h);
        for (const char* path : panels) {
            s.Find(path)->SendMessage("OpenMenu");
            s.Run(0.5);
            const PixelRect window = s.Rect(std::string(path) + "/Window");
            EXPECT_TRUE(window.Inside(a.w, a.h)) << Size(a) << " " << path;
        }
        for (const char* panel : {"Achievements Panel", "Challenges Panel"})
            EXPECT_TRUE(s.Rect(std::string(panel) + "/Window").Contains(s.Rect(std::string(panel) + "/Window/List")))
                << Size(a) << " " << panel;
    }
}

}  // namespace
