/*
 * Runs the screen changer and the menu panels in small scenes built by hand, advancing frames
 * explicitly and reading the result from object states, clip names and static accessors. Each
 * fixture owns its scene harness and puts the clips in place before the component that plays them
 * is added. The tests then run one frame before they call anything on the components. Part of the
 * state is static and outlives a test: the changer's instance, its active screen and the open-menu
 * flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/Clips.h"
#include "platform/SceneHarness.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"

using namespace quobble;

namespace {

qb::ClipRef MakeClip(const std::string& json) {
    return qb::Clip::FromJson(nlohmann::json::parse(json), "test.json");
}

// A screen changer over a menu with a logo, a game and an end screen, and a fade that only the clips switch on.
struct Screens {
    qb::test::SceneHarness world;
    qb::SceneObject* changer = world.Add("ScreenChanger");
    qb::SceneObject* menu = world.Add("Menu", changer);
    qb::SceneObject* logo = world.Add("Logo", menu);
    qb::SceneObject* game = world.Add("Game", changer);
    qb::SceneObject* end = world.Add("End", changer);
    qb::SceneObject* fade = world.Add("Fade", changer);
    qb::Clips* clips = nullptr;

    Screens() {
        logo->localPosition = {0, 560, 0};
        game->SetActive(false);
        end->SetActive(false);
        fade->SetActive(false);
        clips = changer->Add<qb::Clips>();
        // The clip's last keys equal the values set above (logo at 560, fade off), while its first
        // keys differ (1250, fade on). Seeing 1250 therefore proves that the first pose was
        // applied, not that the scene was left alone.
        clips->clips.push_back(MakeClip(R"({"name": "ToStart", "length": 0.7, "tracks": [
            {"path": "Fade", "property": "active", "keys": [[0, true], [0.5, false]]},
            {"path": "Menu/Logo", "property": "position.y", "keys": [[0, 1250], [0.7, 560]]}]})"));
        auto* sc = changer->Add<ScreenChanger>();
        sc->menu = menu;
        sc->game = game;
        sc->end = end;
    }
};

TEST(ScreenChangerTest, SceneStartShowsTheFirstPoseOfToStartWithoutRunningIt) {
    Screens s;
    s.world.Frame();
    EXPECT_FLOAT_EQ(s.logo->localPosition.y, 1250);
    EXPECT_TRUE(s.fade->activeSelf());
    EXPECT_FALSE(s.clips->IsPlaying());
    EXPECT_EQ(std::string(ScreenChanger::ActiveScreen()), "menu");

    s.world.Frames(60, 1.0 / 60);  // nothing moves until someone plays the transition
    EXPECT_FLOAT_EQ(s.logo->localPosition.y, 1250);

    ScreenChanger::ToStartAnim();
    // Sixty frames make one second, longer than the 0.7 s clip, so both tracks have reached their
    // last keys.
    s.world.Frames(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(s.logo->localPosition.y, 560);
    EXPECT_FALSE(s.fade->activeSelf());
}

TEST(ScreenChangerTest, StepOperationsSwitchTheScreens) {
    Screens s;
    s.world.Frame();
    ScreenChanger::instance->ToGame();
    EXPECT_FALSE(s.menu->activeSelf());
    EXPECT_EQ(std::string(ScreenChanger::ActiveScreen()), "game");
    ScreenChanger::instance->ToEnd();
    EXPECT_FALSE(s.game->activeSelf());
    EXPECT_EQ(std::string(ScreenChanger::ActiveScreen()), "end");
}

struct Panels {
    qb::test::SceneHarness world;
    MenuState* Add(const std::string& name) {
        qb::SceneObject* o = world.Add(name);
        auto* clips = o->Add<qb::Clips>();
        // The single key holds the scale at 1, so the two clips differ only in name, and the name
        // is what the test compares. The track gives no path because it drives the panel object
        // itself.
        for (const char* clip : {"MenuGrow", "MenuShrink"})
            clips->clips.push_back(
                MakeClip(std::string(R"({"name": ")") + clip +
                         R"(", "length": 0.3, "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]})"));
        return o->Add<MenuState>();
    }
};

TEST(MenuStateTest, OpenMenuFollowsTheLastPanelTouched) {
    // The flag is one static shared by every panel, so it is cleared here and again at the end to
    // keep tests independent.
    MainMenu::openMenu = false;
    Panels p;
    MenuState* pause = p.Add("Pause Panel");
    MenuState* shop = p.Add("Shop Panel");
    p.world.Frame();

    pause->OpenMenu();
    shop->OpenMenu();
    EXPECT_TRUE(MainMenu::openMenu);
    EXPECT_EQ(MenuState::OpenPanels(), (std::vector<std::string>{"Pause Panel", "Shop Panel"}));

    pause->CloseMenu();
    EXPECT_FALSE(MainMenu::openMenu);  // although the shop is still open
    EXPECT_EQ(MenuState::OpenPanels(), std::vector<std::string>{"Shop Panel"});
    // Each panel plays on its own Clips component, so closing one leaves the other at its opening
    // clip.
    EXPECT_EQ(pause->object()->Get<qb::Clips>()->currentClip(), "MenuShrink");
    EXPECT_EQ(shop->object()->Get<qb::Clips>()->currentClip(), "MenuGrow");
    MainMenu::openMenu = false;
}

}  // namespace
