#include "LoggedHaptics.h"

#include <cmath>

#include "base/Log.h"
#include "base/Text.h"

namespace qb {

void LoggedHaptics::Vibrate(double seconds) {
    Log::Info(Concat("Vibration: ", static_cast<int>(std::lround(seconds * 1000)), " ms (headless: nothing shakes)"));
}

}  // namespace qb
