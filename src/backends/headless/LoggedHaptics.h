#pragma once

#include "device/Haptics.h"

namespace qb {

// Headless runs have nothing to shake: each vibration is a log line, which scripted runs can look for.
class LoggedHaptics : public HapticsBackend {
public:
    void Vibrate(double seconds) override;
};

}  // namespace qb
