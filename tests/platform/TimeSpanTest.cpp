/*
 * Checks TimeSpan's formatting, parsing, components and totals on spans counted in ticks of a
 * ten-millionth of a second. One table drives both ToString and Parse, so each has to undo the
 * other.
 */
#include <gtest/gtest.h>

#include <string>

#include "time/TimeSpan.h"

namespace qb {
namespace {

TEST(TimeSpanTest, TextFormRoundTrips) {
    struct Case {
        std::int64_t ticks;
        const char* text;
    };
    // Days appear only when there are some, and a fraction always has seven digits: half a second
    // is 5'000'000 ticks, written ".5000000". One leading minus covers the whole span. INT64_MAX
    // is the longest span that ticks can hold.
    const Case cases[] = {
        {0, "00:00:00"},
        {TimeSpan::kTicksPerSecond * 59, "00:00:59"},
        {TimeSpan::kTicksPerHour * 23 + TimeSpan::kTicksPerMinute * 4 + TimeSpan::kTicksPerSecond * 5, "23:04:05"},
        {TimeSpan::kTicksPerDay * 3 + TimeSpan::kTicksPerHour * 2, "3.02:00:00"},
        {TimeSpan::kTicksPerSecond + 5'000'000, "00:00:01.5000000"},
        {1, "00:00:00.0000001"},
        {-(TimeSpan::kTicksPerDay + TimeSpan::kTicksPerHour * 2 + TimeSpan::kTicksPerMinute * 3 +
           TimeSpan::kTicksPerSecond * 4 + 5'000'000),
         "-1.02:03:04.5000000"},
        {INT64_MAX, "10675199.02:48:05.4775807"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeSpan::FromTicks(c.ticks).ToString(), c.text);
        const auto parsed = TimeSpan::Parse(c.text);
        // Stops the test here, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
    }
}

TEST(TimeSpanTest, ParsesShortFractions) {
    EXPECT_EQ(TimeSpan::Parse("00:00:00.5")->Ticks(), 5'000'000);
    // Short fractions are scaled, not read as a tick count: ".25" is 2'500'000 ticks, not 25.
    EXPECT_EQ(TimeSpan::Parse("00:01:00.25")->Ticks(), TimeSpan::kTicksPerMinute + 2'500'000);
}

TEST(TimeSpanTest, ParseRejectsAnythingElse) {
    // Hours end at 23, minutes and seconds at 59, and fractions at seven digits. 10675200 days is
    // one more than the 10675199 that fit in 64-bit ticks.
    for (const char* text : {"", "garbage", "1:02:03", "24:00:00", "00:60:00", "00:00:60", "00:00", " 00:00:00",
                             "00:00:00 ", "00:00:00.", "00:00:00.12345678", "1.", ".01:00:00", "--01:00:00",
                             "1.2.03:00:00", "10675200.00:00:00", "+01:00:00", "01-00-00"}) {
        EXPECT_FALSE(TimeSpan::Parse(text)) << '"' << text << '"';
    }
}

TEST(TimeSpanTest, ComponentsAndTotalsFollowTheSign) {
    const TimeSpan span = TimeSpan::FromTicks(-(TimeSpan::kTicksPerDay * 2 + TimeSpan::kTicksPerHour * 3 +
                                                TimeSpan::kTicksPerMinute * 4 + TimeSpan::kTicksPerSecond * 5));
    // Every component carries the sign of the span, so they add up to it again.
    EXPECT_EQ(span.Days(), -2);
    EXPECT_EQ(span.Hours(), -3);
    EXPECT_EQ(span.Minutes(), -4);
    EXPECT_EQ(span.Seconds(), -5);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), -(2 * 86400.0 + 3 * 3600.0 + 4 * 60.0 + 5));
    EXPECT_DOUBLE_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    // A third of a second is 3'333'333.33 ticks; the part below one tick is lost.
    EXPECT_EQ(TimeSpan::FromSeconds(1.0 / 3.0).Ticks(), 3'333'333);
    EXPECT_LT(TimeSpan::FromHours(23.99), TimeSpan::FromHours(24));
}

}  // namespace
}  // namespace qb
