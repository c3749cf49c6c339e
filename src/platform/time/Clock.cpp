#include "time/Clock.h"

namespace qb {

namespace {

struct ClockState {
    bool simulated = false;
    TimeSpan realOffset;  // added to the system's local time in real mode
    DateTime simulatedStart;
    // Kept as a sum of seconds rather than of rounded ticks so 1/60 s frames do not drift.
    double simulatedSeconds = 0.0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

DateTime Clock::Now() {
    const ClockState& state = State();
    if (state.simulated) return state.simulatedStart.AddSeconds(state.simulatedSeconds);
    return DateTime::LocalNow() + state.realOffset;
}

void Clock::UseReal(std::optional<DateTime> start) {
    ClockState& state = State();
    state.simulated = false;
    state.realOffset = start ? *start - DateTime::LocalNow() : TimeSpan();
}

void Clock::UseSimulated(DateTime start) {
    ClockState& state = State();
    state.simulated = true;
    state.simulatedStart = start;
    state.simulatedSeconds = 0.0;
}

bool Clock::IsSimulated() {
    return State().simulated;
}

void Clock::Advance(double seconds) {
    ClockState& state = State();
    if (state.simulated && seconds > 0.0) state.simulatedSeconds += seconds;
}

}  // namespace qb
