#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MainSceneLayout.h"
#include "anim/Clips.h"

namespace {

using quobble::test::MainScene;
using quobble::test::OnScreen;
using quobble::test::PixelRect;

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
