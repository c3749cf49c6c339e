/*
 * Checks calendar dates from year 1 to 9999: their strict text form, their parts, and arithmetic
 * with hours, seconds and time spans. Most tests turn text into a DateTime through At, calculate,
 * and compare the text or the value that results. Expected values centre on leap days, month and
 * year ends, and the limits of the calendar.
 */
#include <gtest/gtest.h>

#include <string>

#include "time/DateTime.h"

namespace qb {
namespace {

// A text that doesn't parse marks the test as failed and yields a default DateTime, so the caller
// carries on without reading an empty optional.
DateTime At(const char* text) {
    const auto parsed = DateTime::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(DateTime());
}

TEST(DateTimeTest, TextFormRoundTrips) {
    for (const char* text : {"0001-01-01 00:00:00", "1970-01-01 00:00:00", "2000-02-29 12:34:56", "2024-12-31 23:59:59",
                             "9999-12-31 23:59:59"}) {
        EXPECT_EQ(At(text).ToString(), text);
    }
    const DateTime date = *DateTime::FromParts(2023, 7, 4, 9, 8, 7);
    EXPECT_EQ(date.ToString(), "2023-07-04 09:08:07");
    EXPECT_EQ(date.Year(), 2023);
    EXPECT_EQ(date.Month(), 7);
    EXPECT_EQ(date.Day(), 4);
    EXPECT_EQ(date.Hour(), 9);
    EXPECT_EQ(date.Minute(), 8);
    EXPECT_EQ(date.Second(), 7);
}

TEST(DateTimeTest, ParseRejectsGarbageAndImpossibleDates) {
    // Exactly one layout is accepted, with full-width fields and nothing before or after. The
    // other entries have the right shape but don't exist: 1900, for instance, had no 29 February,
    // because a century year is a leap year only if 400 divides it.
    for (const char* text : {"",
                             "garbage",
                             "2023-07-04",
                             "2023-07-04 9:08:07",
                             "2023-07-04T09:08:07",
                             " 2023-07-04 09:08:07",
                             "2023-07-04 09:08:07 ",
                             "2023-13-01 00:00:00",
                             "2023-00-10 00:00:00",
                             "2023-02-29 00:00:00",
                             "1900-02-29 00:00:00",
                             "2023-04-31 00:00:00",
                             "2023-07-04 24:00:00",
                             "2023-07-04 23:60:00",
                             "2023-07-04 23:59:60",
                             "0000-01-01 00:00:00",
                             "2023-07-04 09:08:07.5",
                             "2023/07/04 09:08:07",
                             "20a3-07-04 09:08:07",
                             "-023-07-04 09:08:07"}) {
        EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
    }
}

TEST(DateTimeTest, ArithmeticCrossesMonthYearAndLeapDays) {
    struct Case {
        const char* start;
        double hours;
        const char* expected;
    };
    // 2100 and 2000 show both sides of the century rule: a day after 28 February is 1 March in the
    // first and 29 February in the second. The 366 * 24 hours span the whole leap year 2024.
    const Case cases[] = {
        {"2023-01-31 23:00:00", 2, "2023-02-01 01:00:00"},    {"2023-12-31 23:30:00", 1, "2024-01-01 00:30:00"},
        {"2024-02-28 12:00:00", 24, "2024-02-29 12:00:00"},   {"2023-02-28 12:00:00", 24, "2023-03-01 12:00:00"},
        {"2100-02-28 00:00:00", 24, "2100-03-01 00:00:00"},   {"2000-02-28 00:00:00", 24, "2000-02-29 00:00:00"},
        {"2024-03-01 00:00:00", -24, "2024-02-29 00:00:00"},  {"2024-01-01 00:00:00", 366 * 24, "2025-01-01 00:00:00"},
        {"2024-06-15 10:00:00", -0.5, "2024-06-15 09:30:00"},
    };
    for (const Case& c : cases) {
        const DateTime start = At(c.start);
        const DateTime end = start.AddHours(c.hours);
        EXPECT_EQ(end.ToString(), c.expected) << c.start << " + " << c.hours << " h";
        // Subtracting the start again must give back the hours added, including negative and
        // fractional ones.
        EXPECT_DOUBLE_EQ((end - start).TotalHours(), c.hours) << c.start;
    }
    EXPECT_EQ(At("2023-12-31 23:59:59").AddSeconds(1).ToString(), "2024-01-01 00:00:00");
    // The span from March 2024 misses 29 February 2024 and has 365 days, while the one from March
    // 2023 contains it and has 366.
    EXPECT_EQ((At("2025-03-01 00:00:00") - At("2024-03-01 00:00:00")).Days(), 365);
    EXPECT_EQ((At("2024-03-01 00:00:00") - At("2023-03-01 00:00:00")).Days(), 366);
}

TEST(DateTimeTest, DifferencesAndComparisons) {
    const DateTime earlier = At("2024-05-01 08:00:00");
    const DateTime later = At("2024-05-02 10:30:15");
    EXPECT_LT(earlier, later);
    EXPECT_EQ(earlier, At("2024-05-01 08:00:00"));
    // The text of a span is days, a dot, then the time: 1 day, 2 h, 30 min and 15 s. A negative
    // span has one sign in front for the whole value.
    EXPECT_EQ((later - earlier).ToString(), "1.02:30:15");
    EXPECT_EQ((earlier - later).ToString(), "-1.02:30:15");
    EXPECT_EQ(earlier + (later - earlier), later);
    EXPECT_EQ(later - (later - earlier), earlier);
}

TEST(DateTimeTest, AdditionsSaturateAtTheEndsOfTheCalendar) {
    // A sum that would leave the calendar stops at its end, without wrapping or failing.
    EXPECT_EQ(At("9999-12-31 23:00:00").AddHours(5), DateTime::MaxValue());
    EXPECT_EQ(At("0001-01-01 01:00:00").AddHours(-5), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().ToString(), "9999-12-31 23:59:59");
}

TEST(DateTimeTest, LocalNowIsAPlausibleDate) {
    const DateTime now = DateTime::LocalNow();
    EXPECT_GE(now.Year(), 2020);
    EXPECT_TRUE(DateTime::Parse(now.ToString()));
}

}  // namespace
}  // namespace qb
