#pragma once

#include <optional>

#include "time/DateTime.h"

namespace qb {

// The local clock the game reads. Real mode follows the system clock, shifted so that it started at a given moment
// if one was given; simulated mode (headless runs) starts at a set moment and moves only by Advance, which the engine
// calls once a frame with the frame's unscaled duration.
class Clock {
public:
    static DateTime Now();

    static void UseReal(std::optional<DateTime> start = std::nullopt);
    static void UseSimulated(DateTime start);
    static bool IsSimulated();
    // Moves a simulated clock forward; a real clock ignores it.
    static void Advance(double seconds);
};

}  // namespace qb
