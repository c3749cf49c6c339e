#pragma once

#include <memory>

namespace qb {

// What shakes the device: the phone's vibrator, a game controller's rumble on the desktop, a log line headless.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Vibrate(double seconds) = 0;
};

// The device's vibration. Until the application sets a backend, a vibration does nothing.
class Haptics {
public:
    // About as long as a phone's default buzz.
    static constexpr double kDefaultSeconds = 0.4;

    static void Vibrate(double seconds = kDefaultSeconds);
    static void Set(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace qb
