/*
 * Builds the main scene at several portrait sizes and measures named pieces in pixels. One test
 * plays the controls' clips and checks that they move from wholly below the screen to wholly on
 * it; the other compares distances to the screen edges with those of a 1080 by 1920 reference
 * scene. Pixel y grows downwards from the top edge, and the comparisons with the height rely on
 * that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainSceneLayout.h"
#include "anim/Clips.h"

namespace {

using quobble::test::MainScene;
using quobble::test::OnScreen;
using quobble::test::PixelRect;

const char* kControls[] = {"ScreenChanger/Controls/Left", "ScreenChanger/Controls/Jump",
                           "ScreenChanger/Controls/Right"};

struct Aspect {
    int w, h;
};
// The first size is the reference itself and the second the same shape at half the size. The
// others are taller or, at 3:4, wider in proportion.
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
            // Cuts the clip's name at "InGame" to get the control it belongs to: "LeftInGame"
            // gives "Left".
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
    // Distance from a piece's edge to the same edge of the screen. Right and bottom are measured
    // from the far side: a right edge at 1040 on a width of 1080 gives 40.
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
        // These containers slide, and an offset left on one would be added to the margins of the
        // pieces inside it.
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
            // Dividing by the scene's scale brings the gap back to reference units before
            // comparing: at a scale of 0.5, a gap of 20 pixels matches a reference margin of 40.
            // The half unit of tolerance absorbs rounding.
            EXPECT_NEAR(gap(s.Rect(m.path), m.edge, a.w, a.h) / s.scale(), want, 0.5) << size << " " << m.path;
        }
        for (const char* path : panels) {
            const PixelRect r = s.Rect(path);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= a.w && r.bottom <= a.h) << size << " " << path;
        }
    }
}

}  // namespace
