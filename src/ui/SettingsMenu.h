#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace qb {
class Slider;
}

namespace quobble {

// The settings screen; at start-up it restores the stored volumes and switches.
class SettingsMenu : public qb::Component {
    QB_COMPONENT(SettingsMenu)
public:
    static inline qb::Shared<bool> isVibration{"isVibration"};
    static inline qb::Shared<bool> isJumpButton{"isJumpButton"};

    static void Describe(qb::Schema<SettingsMenu>& s);
    void Awake() override;

    void ChangeMusicVolume(float value);
    void ChangeSoundVolume(float value);
    void ResetGame();

    qb::Slider* musicSlider = nullptr;
    qb::Slider* soundSlider = nullptr;
};

}  // namespace quobble
