#include "time/Clock.h"

namespace qb {

namespace {

struct ClockState {
    bool simulated = false;
    TimeSpan realOffset;  // added to the system's local time in real mode
    DateTime start = DateTime::LocalNow();
    // Kept as a sum of seconds rather than of rounded ticks so 1/60 s frames do not drift.
    double seconds = 0.0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

DateTime Clock::Now() {
    const ClockState& state = State();
    return state.start.AddSeconds(state.seconds);
}

void Clock::UseReal(std::optional<DateTime> start) {
    ClockState& state = State();
    state.simulated = false;
    state.realOffset = start ? *start - DateTime::LocalNow() : TimeSpan();
    Resync();
}

void Clock::UseSimulated(DateTime start) {
    ClockState& state = State();
    state.simulated = true;
    state.start = start;
    state.seconds = 0.0;
}

bool Clock::IsSimulated() {
    return State().simulated;
}

void Clock::Advance(double seconds) {
    ClockState& state = State();
    if (seconds > 0.0) state.seconds += seconds;
}

bool Clock::Resync() {
    ClockState& state = State();
    if (state.simulated) return false;
    state.start = DateTime::LocalNow() + state.realOffset;
    state.seconds = 0.0;
    return true;
}

Clock::Reading Clock::Read() {
    const ClockState& state = State();
    return {state.start.Ticks(), state.seconds};
}

void Clock::UseSimulated(Reading reading) {
    ClockState& state = State();
    state.simulated = true;
    state.start = DateTime::FromTicks(reading.startTicks);
    state.seconds = reading.seconds;
}

}  // namespace qb
