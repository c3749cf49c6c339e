/*
 * Restores the saved settings and keeps volume, store and sliders in step. Start writes default
 * volumes once, applies the stored ones, and only then attaches the listeners to the controls.
 * Both a restored value and a moved slider go through the same Change method, which sets the
 * volume, saves it and updates the slider.
 */
#include "SettingsMenu.h"

#include "base/Log.h"
#include "core/Initialization.h"
#include "storage/Store.h"
#include "ui/GameMusic.h"
#include "ui/GameSounds.h"
#include "ui/ScreenChanger.h"
#include "widgets/Button.h"
#include "widgets/Slider.h"

namespace quobble {

void SettingsMenu::Describe(qb::Schema<SettingsMenu>& s) {
    s.Field("musicSlider", &SettingsMenu::musicSlider)
        .Field("soundSlider", &SettingsMenu::soundSlider)
        .Field("resetButton", &SettingsMenu::resetButton);
    s.Message("ChangeMusicVolume", &SettingsMenu::ChangeMusicVolume)
        .Message("ChangeSoundVolume", &SettingsMenu::ChangeSoundVolume)
        .Message("ResetGame", &SettingsMenu::ResetGame)
        .Message("ResetAndReload", &SettingsMenu::ResetAndReload);
}

void SettingsMenu::Start() {
    const Data* data = Initialization::data.get();
    const bool music = data && data->active.music;
    const bool sounds = data && data->active.sounds;
    // NewSettings is the first-run mark: once it is 1, later starts keep the player's volumes.
    // Deleting every record clears it too, so the defaults return.
    if (qb::Store::GetInt("NewSettings") == 0) {
        if (music) qb::Store::SetFloat("MusicVolume", 1.0f);
        if (sounds) qb::Store::SetFloat("SoundVolume", 1.0f);
        qb::Store::SetInt("NewSettings", 1);
    }
    if (music) ChangeMusicVolume(qb::Store::GetFloat("MusicVolume"));
    if (sounds) ChangeSoundVolume(qb::Store::GetFloat("SoundVolume"));
    isVibration = qb::Store::GetInt("Vibration") == 1;
    isJumpButton = qb::Store::GetInt("JumpButton") != 0;

    // The listeners capture this and read the slider's value at the time of the change.
    if (musicSlider) musicSlider->onValueChanged.AddListener([this] { ChangeMusicVolume(musicSlider->value); });
    if (soundSlider) soundSlider->onValueChanged.AddListener([this] { ChangeSoundVolume(soundSlider->value); });
    if (resetButton) resetButton->onClick.AddListener([this] { ResetAndReload(); });
}

void SettingsMenu::ChangeMusicVolume(float value) {
    GameMusic::ChangeVolume(value);
    qb::Store::SetFloat("MusicVolume", value);
    // Setting the value without notifying keeps the listener from calling this method again.
    if (musicSlider) musicSlider->SetValueWithoutNotify(value);
}

void SettingsMenu::ChangeSoundVolume(float value) {
    GameSounds::ChangeVolume(value);
    qb::Store::SetFloat("SoundVolume", value);
    if (soundSlider) soundSlider->SetValueWithoutNotify(value);
}

void SettingsMenu::ResetGame() {
    qb::Store::DeleteAll();
}

void SettingsMenu::ResetAndReload() {
    // The records must be gone before the restart transition leads to a scene that reads them.
    ResetGame();
    qb::Log::Info("Settings: every stored record deleted; starting afresh");
    ScreenChanger::ToRestartAnim();
}

QB_REGISTER(SettingsMenu);

}  // namespace quobble
