#pragma once

#include <cstdint>
#include <optional>

#include "time/DateTime.h"

namespace qb {

// The local clock the game reads. It starts at a moment and moves by Advance, which the engine calls once a frame
// with the frame's unscaled duration, so what the game reads of it follows from its frames alone and a replay of a
// run reads the same. Simulated mode (headless runs) starts at a set moment and moves only so; real mode is set
// again to the system's clock (shifted to a given start, if one was given) at every Resync, which the engine calls
// at each scene load, so it never strays far from the system's.
class Clock {
public:
    static DateTime Now();

    static void UseReal(std::optional<DateTime> start = std::nullopt);
    static void UseSimulated(DateTime start);
    static bool IsSimulated();
    static void Advance(double seconds);
    // Real mode: back to the system's clock. Simulated mode: nothing. True when the clock was set.
    static bool Resync();

    // Where the clock stands, exactly, for a run's record; a replay runs a simulated clock from it.
    struct Reading {
        std::int64_t startTicks = 0;
        double seconds = 0;
        bool operator==(const Reading&) const = default;
    };
    static Reading Read();
    static void UseSimulated(Reading reading);
};

}  // namespace qb
