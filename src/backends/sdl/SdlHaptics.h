#pragma once

#include <SDL.h>

#include "device/Haptics.h"

namespace qb {

// A desktop has no vibrator; the nearest thing is the rumble of a game controller or another force-feedback
// device. The first one found is opened when a vibration asks for it; without one a vibration is only logged.
class SdlHaptics : public HapticsBackend {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Vibrate(double seconds) override;

private:
    bool OpenDevice();
    void CloseDevice();

    bool subsystems_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
};

}  // namespace qb
