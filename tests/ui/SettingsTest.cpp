#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GameScene.h"
#include "SilentAudio.h"
#include "audio/Audio.h"
#include "storage/Store.h"
#include "ui/GameSounds.h"
#include "ui/SettingsMenu.h"
#include "ui/ToggleController.h"
#include "widgets/Button.h"
#include "widgets/Image.h"
#include "widgets/Slider.h"
#include "widgets/TransparencyGroup.h"

using namespace quobble;

namespace {

using quobble::test::CoreFixtures;
using quobble::test::GameScene;

Data AudioOn() {
    Data record;
    record.active.music = true;
    record.active.sounds = true;
    return record;
}

// The settings component over its two sliders, which start at half.
nlohmann::json SettingsObjects() {
    return nlohmann::json::parse(R"([
      {"name": "Music", "components": [{"type": "Slider", "value": 0.5}]},
      {"name": "Sound", "components": [{"type": "Slider", "value": 0.5}]},
      {"name": "Settings", "components": [{"type": "SettingsMenu", "musicSlider": "Music", "soundSlider": "Sound"}]}
    ])");
}

// A switch as the settings screen has it: a 200 wide track, an 84 wide knob inset by 8, and two icons.
nlohmann::json Switch(bool forJump) {
    auto j = nlohmann::json::parse(R"({"name": "Switch", "components": [
        {"type": "Image"}, {"type": "LayoutRect", "size": [200, 100]}, {"type": "Button"},
        {"type": "ToggleController", "onColorBg": "#00ff00", "offColorBg": "#ff0000", "toggleBgImage": ".",
         "handle": "./Knob", "onIcon": "./On", "offIcon": "./Off", "speed": 1, "handleOffset": 8}],
      "children": [
        {"name": "On", "components": [{"type": "TransparencyGroup"}]},
        {"name": "Off", "components": [{"type": "TransparencyGroup"}]},
        {"name": "Knob", "components": [{"type": "LayoutRect", "size": [84, 84]}]}]})");
    // The indices follow the component order in the JSON above: 3 is the ToggleController and 2
    // the Button. Reordering that list means changing both lines.
    j["components"][3]["forJump"] = forJump;
    // The button sends its message to its own object, which is how a click reaches the toggle
    // beside it.
    j["components"][2]["onClick"] = {{{"target", "."}, {"message", "Switching"}}};
    return j;
}

bool Setting(bool forJump) {
    return forJump ? SettingsMenu::isJumpButton.get() : SettingsMenu::isVibration.get();
}

TEST(SettingsLoad, AFirstStartWritesTheDefaultVolumesAndTheSlidersShowThem) {
    GameScene s(CoreFixtures(AudioOn()));
    s.AddRoots(SettingsObjects());
    s.Frame();
    EXPECT_EQ(qb::Store::GetInt("NewSettings"), 1);
    EXPECT_FLOAT_EQ(qb::Store::GetFloat("MusicVolume"), 1);
    EXPECT_FLOAT_EQ(qb::Store::GetFloat("SoundVolume"), 1);
    // The sliders were built at 0.5, so a value of 1 can only have come from the load.
    EXPECT_FLOAT_EQ(s.Find("Music")->Get<qb::Slider>()->value, 1);
    EXPECT_FLOAT_EQ(s.Find("Sound")->Get<qb::Slider>()->value, 1);
}

TEST(SettingsLoad, TheStoredSwitchesAreRestoredAtFirstActivation) {
    struct Case {
        int vibration, jumpButton;  // -1: no key
        bool isVibration, isJumpButton;
    };
    // The two keys are read differently: 2 counts as on for the jump button but as off for
    // vibration, which needs exactly 1. A missing key gives off for both.
    const Case cases[] = {{-1, -1, false, false}, {1, 0, true, false}, {2, 2, false, true}, {0, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vibration) + " " + std::to_string(c.jumpButton));
        GameScene s(CoreFixtures(AudioOn()));
        if (c.vibration >= 0) qb::Store::SetInt("Vibration", c.vibration);
        if (c.jumpButton >= 0) qb::Store::SetInt("JumpButton", c.jumpButton);
        // Created, not yet active: nothing is read.
        SettingsMenu::isVibration = !c.isVibration;
        SettingsMenu::isJumpButton = !c.isJumpButton;
        s.AddRoots(SettingsObjects());
        // The flags were preset to the opposite of the expected result, so they show both that
        // adding the objects reads nothing and that the frame below really writes them.
        EXPECT_EQ(SettingsMenu::isVibration, !c.isVibration);
        s.Frame();
        EXPECT_EQ(SettingsMenu::isVibration, c.isVibration);
        EXPECT_EQ(SettingsMenu::isJumpButton, c.isJumpButton);
    }
}

TEST(SettingsSliders, MovingASliderSetsItsVolumeAndStoresIt) {
    // The silent backend keeps a list of played sounds, which is the only place where the effect
    // volume can be observed. The inner block destroys the scene before the backend is taken away
    // again.
    qb::Audio::SetBackend(std::make_unique<qb::SilentAudio>());
    {
        GameScene s(CoreFixtures(AudioOn()));
        s.AddRoots(SettingsObjects());
        s.Frame();
        s.Find("Music")->Get<qb::Slider>()->SetValue(0.25f);
        s.Find("Sound")->Get<qb::Slider>()->SetValue(0.75f);
        EXPECT_FLOAT_EQ(qb::Store::GetFloat("MusicVolume"), 0.25f);
        EXPECT_FLOAT_EQ(qb::Audio::music().volume(), 0.25f);
        EXPECT_FLOAT_EQ(qb::Store::GetFloat("SoundVolume"), 0.75f);
        GameSounds::Play("Audio/Pickup.wav");
        // The cast holds because this very type was installed as the backend at the top of the
        // test.
        auto& audio = static_cast<qb::SilentAudio&>(qb::Audio::backend());
        ASSERT_EQ(audio.played().size(), 1u);
        EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.75f);
    }
    qb::Audio::SetBackend(nullptr);
}

TEST(SettingsReset, DeletesEveryKeySoTheNextLoadWritesTheDefaultsAgain) {
    GameScene s(CoreFixtures(AudioOn()));
    qb::Store::SetInt("Wallet", 500);
    qb::Store::SetString("Username", "Ann");
    qb::Store::SetInt("Vibration", 1);
    s.AddRoots(SettingsObjects());
    s.Frame();
    // A value other than the default makes the later check meaningful: reading 1 again cannot be a
    // leftover from the first load.
    qb::Store::SetFloat("MusicVolume", 0.3f);
    s.Find("Settings")->Get<SettingsMenu>()->ResetGame();
    EXPECT_EQ(qb::Store::Dump(), nlohmann::json::object());

    // A second component stands in for the next start. It names no sliders and still has to write
    // the defaults, and it must clear the vibration flag that the stored 1 had switched on.
    s.Build(nlohmann::json::parse(R"({"name": "Again", "components": [{"type": "SettingsMenu"}]})"));
    s.Frame();
    EXPECT_EQ(qb::Store::GetInt("NewSettings"), 1);
    EXPECT_FLOAT_EQ(qb::Store::GetFloat("MusicVolume"), 1);
    EXPECT_FLOAT_EQ(qb::Store::GetFloat("SoundVolume"), 1);
    EXPECT_FALSE(SettingsMenu::isVibration);
}

TEST(SettingsSwitch, ShowsTheStoredStateWithoutAnimatingAtFirstActivation) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        GameScene s;
        SettingsMenu::isVibration = on;
        qb::SceneObject* sw = s.Build(Switch(false));
        s.Frame();
        auto* toggle = sw->Get<ToggleController>();
        // The knob's centre can move half the track (100) less half the knob (42) less the inset
        // (8), which gives 50 to the right of the middle and -50 for the off side.
        EXPECT_FLOAT_EQ(toggle->onPosX, 100 - 42 - 8);
        EXPECT_FLOAT_EQ(toggle->offPosX, -toggle->onPosX);
        EXPECT_FLOAT_EQ(sw->Find("Knob")->localPosition.x, on ? toggle->onPosX : toggle->offPosX);
        EXPECT_EQ(sw->Find("On")->activeSelf(), on);
        EXPECT_EQ(sw->Find("Off")->activeSelf(), !on);
        EXPECT_EQ(sw->Get<qb::Image>()->color, on ? toggle->onColorBg : toggle->offColorBg);
        EXPECT_FALSE(toggle->switching);
    }
}

TEST(SettingsSwitch, ATapFlipsTheSettingOnlyOnceItsAnimationIsOverAndASecondTapChangesNothing) {
    struct Case {
        bool forJump;
        bool before;
        const char* key;
        const char* line;  // the jump switch's last line; null for vibration
    };
    const Case cases[] = {
        {false, false, "Vibration", nullptr},
        {false, true, "Vibration", nullptr},
        {true, false, "JumpButton", "Jump Button is true"},
        {true, true, "JumpButton", "Jump Button is false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.before ? " on" : " off"));
        GameScene s;
        SettingsMenu::isVibration = c.before;
        SettingsMenu::isJumpButton = c.before;
        qb::SceneObject* sw = s.Build(Switch(c.forJump));
        s.Frame();
        auto* toggle = sw->Get<ToggleController>();
        auto* button = sw->Get<qb::Button>();
        button->Click();
        // The click is followed by one frame before the switch is looked at, so the checks below
        // see the animation under way.
        s.Frame();
        ASSERT_TRUE(toggle->switching);
        // Mid-way: both icons show, the knob is between its places, nothing is flipped or stored yet.
        EXPECT_TRUE(sw->Find("On")->activeSelf() && sw->Find("Off")->activeSelf());
        const double x = sw->Find("Knob")->localPosition.x;
        EXPECT_GT(x, toggle->offPosX);
        EXPECT_LT(x, toggle->onPosX);
        // This tap lands while the first one is still animating. Were it accepted, the setting
        // would flip back or the log lines counted below would appear twice.
        button->Click();
        // Counting starts at 1 for the frame already run after the first tap. The limit of 120
        // ends the loop if the animation never finishes, and the assertion after it then reports
        // that.
        int frames = 1;
        while (toggle->switching && frames < 120) {
            EXPECT_EQ(Setting(c.forJump), c.before);
            // The starting state was put into the static flag only, so the store reads 0 here even
            // when the switch begins as on.
            EXPECT_EQ(qb::Store::GetInt(c.key), 0);
            s.Frame();
            ++frames;
        }
        ASSERT_FALSE(toggle->switching);
        // Four increments of speed x frame time a frame: a quarter of a second at speed 1.
        EXPECT_NEAR(frames, 16, 1);
        EXPECT_EQ(Setting(c.forJump), !c.before);
        EXPECT_EQ(qb::Store::GetInt(c.key), c.before ? 0 : 1);
        EXPECT_FLOAT_EQ(sw->Find("Knob")->localPosition.x, c.before ? toggle->offPosX : toggle->onPosX);
        EXPECT_FLOAT_EQ(sw->Find("On")->Get<qb::TransparencyGroup>()->alpha, c.before ? 0 : 1);
        // The progress value is static and shared by all switches, so it has to be back at zero
        // before another one animates.
        EXPECT_FLOAT_EQ(ToggleController::t, 0);
        if (c.line) {
            EXPECT_EQ(GameScene::LogCount("Switching jump button"), 1);
            EXPECT_EQ(GameScene::LogCount(c.line), 1);
        }
        // Half a second is twice the length of the animation, enough for a second flip to show if
        // the extra tap had merely been delayed.
        s.Run(0.5);
        EXPECT_EQ(Setting(c.forJump), !c.before);
    }
}

}  // namespace
