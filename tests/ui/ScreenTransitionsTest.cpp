#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/Clips.h"
#include "platform/SceneHarness.h"
#include "ui/MainMenu.h"
#include "ui/MenuState.h"
#include "ui/ScreenChanger.h"
#include "widgets/Layer.h"
#include "widgets/LayerStack.h"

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

    EXPECT_TRUE(qb::LayerStack::ScreenTakesInput()) << "the opening pose is no transition";

    // While the transition plays it lies over the screens it moves, and nothing beneath takes input.
    ScreenChanger::ToStartAnim();
    ASSERT_NE(qb::LayerStack::Top(), nullptr);
    EXPECT_EQ(qb::LayerStack::Top()->name(), "ToStart");
    EXPECT_FALSE(qb::LayerStack::Top()->settled());
    s.world.Frames(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(s.logo->localPosition.y, 560);
    EXPECT_FALSE(s.fade->activeSelf());
    EXPECT_TRUE(qb::LayerStack::ScreenTakesInput());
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

// The open panels are a stack: the one opened last is on top and alone takes input once it has grown, the flag says
// whether any panel is open, and closing one gives the input back to the one beneath when it has shrunk away.
TEST(MenuStateTest, OpenPanelsStackAndTheLastOpenedIsOnTop) {
    MainMenu::openMenu = false;
    Panels p;
    MenuState* pause = p.Add("Pause Panel");
    MenuState* shop = p.Add("Shop Panel");
    p.world.Frame();
    EXPECT_TRUE(qb::LayerStack::ScreenTakesInput());

    pause->OpenMenu();
    shop->OpenMenu();
    EXPECT_TRUE(MainMenu::openMenu);
    EXPECT_EQ(MenuState::OpenPanels(), (std::vector<std::string>{"Pause Panel", "Shop Panel"}));
    ASSERT_NE(qb::LayerStack::Top(), nullptr);
    EXPECT_EQ(qb::LayerStack::Top()->name(), "Shop Panel");
    EXPECT_FALSE(qb::LayerStack::Top()->settled()) << "still growing";
    p.world.Frames(30, 1.0 / 60);
    EXPECT_TRUE(qb::LayerStack::Top()->settled());

    pause->CloseMenu();
    EXPECT_TRUE(MainMenu::openMenu) << "the shop is still open";
    EXPECT_EQ(MenuState::OpenPanels(), std::vector<std::string>{"Shop Panel"});
    EXPECT_EQ(qb::LayerStack::Top()->name(), "Shop Panel");
    EXPECT_EQ(pause->object()->Get<qb::Clips>()->currentClip(), "MenuShrink");
    EXPECT_EQ(shop->object()->Get<qb::Clips>()->currentClip(), "MenuGrow");

    // Reopened, the pause comes over the shop; closed, it holds the input until it has shrunk.
    pause->OpenMenu();
    p.world.Frames(30, 1.0 / 60);
    EXPECT_EQ(qb::LayerStack::Top()->name(), "Pause Panel");
    pause->CloseMenu();
    EXPECT_EQ(qb::LayerStack::Top()->name(), "Pause Panel");
    EXPECT_FALSE(qb::LayerStack::Top()->settled());
    p.world.Frames(30, 1.0 / 60);
    EXPECT_EQ(qb::LayerStack::Top()->name(), "Shop Panel");

    shop->CloseMenu();
    EXPECT_FALSE(MainMenu::openMenu);
    p.world.Frames(30, 1.0 / 60);
    EXPECT_TRUE(qb::LayerStack::ScreenTakesInput());
}

}  // namespace
