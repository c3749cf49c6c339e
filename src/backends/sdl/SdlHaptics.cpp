#include "SdlHaptics.h"

#include <algorithm>
#include <string>

#include "base/Log.h"

namespace qb {

namespace {
constexpr Uint16 kRumbleStrength = 0xC000;  // three quarters of full strength on both motors
constexpr float kHapticStrength = 0.75f;
}  // namespace

SdlHaptics::SdlHaptics() {
    subsystems_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (!subsystems_) Log::Warning(std::string("Vibration: no controller or haptic support: ") + SDL_GetError());
}

SdlHaptics::~SdlHaptics() {
    CloseDevice();
    if (subsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

void SdlHaptics::Vibrate(double seconds) {
    const Uint32 ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 10.0) * 1000);
    // A controller unplugged since the last buzz is let go, and whatever is plugged in now is looked for.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseDevice();
    if (!controller_ && !haptic_ && !OpenDevice()) {
        Log::Info("Vibration: no rumble device, nothing shakes");
        return;
    }
    if (controller_ && SDL_GameControllerRumble(controller_, kRumbleStrength, kRumbleStrength, ms) == 0) return;
    if (haptic_ && SDL_HapticRumblePlay(haptic_, kHapticStrength, ms) == 0) return;
    Log::Info(std::string("Vibration: the rumble device refused: ") + SDL_GetError());
}

bool SdlHaptics::OpenDevice() {
    if (!subsystems_) return false;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    if (controller_) return true;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            haptic_ = h;
        else if (h)
            SDL_HapticClose(h);
    }
    return haptic_ != nullptr;
}

void SdlHaptics::CloseDevice() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
}

}  // namespace qb
