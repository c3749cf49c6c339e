#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace qb {
class Button;
class Slider;
}  // namespace qb

namespace quobble {

// The settings screen's state: the music and sound volumes behind its sliders, the vibration and jump-button switches,
// and the reset of every stored record. Its first activation restores them; it sits before the music on the start
// object, so a first start writes the default volumes before the menu music fades in to them. The screen's controls
// live in their own panel, which reaches nothing outside itself: this component makes itself their handler.
class SettingsMenu : public qb::Component {
    QB_COMPONENT(SettingsMenu)
public:
    static inline qb::Shared<bool> isVibration{"isVibration"};
    static inline qb::Shared<bool> isJumpButton{"isJumpButton"};

    static void Describe(qb::Schema<SettingsMenu>& s);
    void Start() override;

    void ChangeMusicVolume(float value);
    void ChangeSoundVolume(float value);
    void ResetGame();
    // The reset control's handler: every record goes, and the scene starts afresh from the store, so nothing still
    // held in memory (a balance, a best score) is written back.
    void ResetAndReload();

    qb::Slider* musicSlider = nullptr;
    qb::Slider* soundSlider = nullptr;
    qb::Button* resetButton = nullptr;  // the confirmation's button
};

}  // namespace quobble
