#include <gtest/gtest.h>

#include "time/Clock.h"

namespace qb {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::UseReal(); }
};

TEST_F(ClockTest, SimulatedClockMovesOnlyWhenAdvanced) {
    const DateTime start = *DateTime::Parse("2024-12-31 23:59:58");
    Clock::UseSimulated(start);
    EXPECT_TRUE(Clock::IsSimulated());
    EXPECT_EQ(Clock::Now(), start);
    EXPECT_EQ(Clock::Now(), start);
    // Two seconds of 1/60 s frames land exactly on the new year.
    for (int frame = 0; frame < 120; ++frame)
        Clock::Advance(1.0 / 60.0);
    EXPECT_EQ(Clock::Now().ToString(), "2025-01-01 00:00:00");
    // 1/60 has no exact binary form, yet 120 such steps must add up to exactly two seconds of
    // ticks, so rounding may not build up from frame to frame.
    EXPECT_EQ((Clock::Now() - start).Ticks(), 2 * TimeSpan::kTicksPerSecond);
    Clock::Advance(-5.0);
    EXPECT_EQ(Clock::Now().ToString(), "2025-01-01 00:00:00");
}

TEST_F(ClockTest, RestartingTheSimulationResetsIt) {
    Clock::UseSimulated(*DateTime::Parse("2024-01-01 00:00:00"));
    Clock::Advance(3600.0);
    Clock::UseSimulated(*DateTime::Parse("2030-06-01 12:00:00"));
    EXPECT_EQ(Clock::Now().ToString(), "2030-06-01 12:00:00");
}

TEST_F(ClockTest, RealClockStartsAtTheGivenMomentMovesWithFramesAndResyncs) {
    const DateTime start = *DateTime::Parse("2001-02-03 04:05:06");
    Clock::UseReal(start);
    EXPECT_FALSE(Clock::IsSimulated());
    // Between scene loads it follows the frames, not the system, so a replay reads the same times.
    Clock::Advance(7200.0);
    const TimeSpan elapsed = Clock::Now() - start;
    EXPECT_GE(elapsed.TotalSeconds(), 7200.0);
    EXPECT_LT(elapsed.TotalSeconds(), 7260.0);
    // A resync (every scene load) sets it to the system's clock again, shifted to the start given.
    EXPECT_TRUE(Clock::Resync());
    EXPECT_LT((Clock::Now() - start).TotalSeconds(), 60.0);
}

TEST_F(ClockTest, AReadingPutBackReadsTheSameAndMovesTheSame) {
    Clock::UseSimulated(*DateTime::Parse("2026-12-23 12:00:00"));
    for (int frame = 0; frame < 1000; ++frame)
        Clock::Advance(1.0 / 60.0);
    const Clock::Reading reading = Clock::Read();
    Clock::Advance(1.0 / 60.0);
    const DateTime next = Clock::Now();
    Clock::UseSimulated(reading);
    EXPECT_EQ(Clock::Read(), reading);
    EXPECT_FALSE(Clock::Resync());
    Clock::Advance(1.0 / 60.0);
    EXPECT_EQ(Clock::Now(), next);
}

TEST_F(ClockTest, RealClockWithoutStartFollowsTheSystem) {
    Clock::UseReal();
    const TimeSpan difference = Clock::Now() - DateTime::LocalNow();
    EXPECT_LT(std::abs(difference.TotalSeconds()), 60.0);
}

}  // namespace
}  // namespace qb
