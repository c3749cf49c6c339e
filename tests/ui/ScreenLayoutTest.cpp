#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/Clips.h"
#include "input/Input.h"
#include "net/Network.h"
#include "render/View.h"
#include "scene/Engine.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Widget.h"

namespace {

// An object's rectangle on the screen, in output pixels (y down).
struct PixelRect {
    double left, top, right, bottom;
};

PixelRect OnScreen(const qb::SceneObject& o, int w, int h) {
    qb::Vec2 fallback{100, 100};
    if (auto* img = o.Get<qb::Image>()) fallback = img->size;
    const qb::WidgetRect r = qb::RectOf(o, fallback);
    const qb::Affine m = qb::View::ToPixels(o, w, h);
    const qb::Vec2 a = m.Apply(o.LocalToWorld(r.centre - r.size * 0.5));
    const qb::Vec2 b = m.Apply(o.LocalToWorld(r.centre + r.size * 0.5));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The main scene as shipped, on a screen of that size, a moment after it starts (the menu).
struct MainScene {
    MainScene(int width, int height) : w(width), h(height) {
        qb::SharedValues::ResetAll();
        qb::Store::OpenInMemory();
        qb::Store::SetString("Username", "Tester");  // a named player: the start goes on to the menu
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
    PixelRect Rect(const std::string& path) { return OnScreen(*Find(path), w, h); }
    // Output pixels per reference unit.
    double scale() { return qb::View::CanvasToPixels(*engine.scene()->Root("Canvas"), w, h).Scale().x; }

    int w, h;
    qb::Engine engine;
};

const char* kControls[] = {"ScreenChanger/Controls/Left", "ScreenChanger/Controls/Jump",
                           "ScreenChanger/Controls/Right"};

struct Aspect {
    int w, h;
};
const Aspect kAspects[] = {{1080, 1920}, {540, 960}, {1080, 2400}, {1080, 2520}, {1536, 2048}, {1200, 1600}};

// Hidden controls sit wholly below the bottom edge, shown ones wholly on the screen, on every portrait aspect.
TEST(MainSceneLayout, HiddenControlsAreOffTheScreenAndShownOnesOnIt) {
    for (const Aspect& a : kAspects) {
        MainScene s(a.w, a.h);
        const std::string size = std::to_string(a.w) + "x" + std::to_string(a.h);
        for (const char* path : kControls) {
            const PixelRect hidden = s.Rect(path);
            EXPECT_GT(hidden.top, a.h) << size << " " << path << " peeks in";
        }
        for (const char* clip : {"LeftInGame", "JumpInGame", "RightInGame"}) {
            const std::string name = std::string(clip).substr(0, std::string(clip).find("InGame"));
            s.Find("ScreenChanger/Controls/" + name)->Get<qb::Clips>()->Play(clip);
        }
        s.Run(0.5);
        for (const char* path : kControls) {
            const PixelRect shown = s.Rect(path);
            EXPECT_GE(shown.left, 0) << size << " " << path;
            EXPECT_LE(shown.right, a.w) << size << " " << path;
            EXPECT_GE(shown.top, 0) << size << " " << path;
            EXPECT_LE(shown.bottom, a.h) << size << " " << path;
        }
    }
}

// The corner and edge pieces keep the reference layout's margins to their edges; the panels stay whole on screen.
TEST(MainSceneLayout, EdgePiecesKeepTheirMarginsAndPanelsFit) {
    struct Margin {
        const char* path;
        char edge;  // 't' top, 'b' bottom, 'l' left, 'r' right
    };
    const Margin margins[] = {
        {"ScreenChanger/Game/HUD/Pause", 't'},       {"ScreenChanger/Game/HUD/Pause", 'r'},
        {"ScreenChanger/Game/HUD/Score Panel", 't'}, {"ScreenChanger/Menu/Settings", 'r'},
        {"ScreenChanger/Wallet/Coins", 'l'},         {"ScreenChanger/Menu/Shop", 'b'},
    };
    auto gap = [](const PixelRect& r, char edge, int w, int h) {
        switch (edge) {
            case 't':
                return r.top;
            case 'b':
                return h - r.bottom;
            case 'l':
                return r.left;
            default:
                return w - r.right;
        }
    };
    const char* panels[] = {"ScreenChanger/Game/Pause Panel/Window", "ScreenChanger/Game/Continue Panel/Window",
                            "ScreenChanger/End/Window"};

    MainScene reference(1080, 1920);
    // Measured with the sliding containers at rest.
    auto rest = [](MainScene& s) {
        for (const char* c : {"ScreenChanger/Wallet", "ScreenChanger/Game/HUD", "ScreenChanger/Controls"})
            s.Find(c)->localPosition = {0, 0, 0};
    };
    rest(reference);
    for (const Aspect& a : kAspects) {
        MainScene s(a.w, a.h);
        rest(s);
        const std::string size = std::to_string(a.w) + "x" + std::to_string(a.h);
        for (const Margin& m : margins) {
            const double want = gap(reference.Rect(m.path), m.edge, 1080, 1920);
            EXPECT_NEAR(gap(s.Rect(m.path), m.edge, a.w, a.h) / s.scale(), want, 0.5) << size << " " << m.path;
        }
        for (const char* path : panels) {
            const PixelRect r = s.Rect(path);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= a.w && r.bottom <= a.h) << size << " " << path;
        }
    }
}

}  // namespace
