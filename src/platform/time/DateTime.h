#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "time/TimeSpan.h"

namespace qb {

// A local date and time without time zone, from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999, in ticks of
// 100 ns. Text form: "yyyy-MM-dd HH:mm:ss".
class DateTime {
public:
    constexpr DateTime() = default;  // 0001-01-01 00:00:00
    // Empty when a part is out of range (month 13, 29 February of a common year, hour 24, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    static DateTime FromTicks(std::int64_t ticks);  // clamped to the valid range
    static DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue() { return DateTime(kMaxTicks); }
    // The system's clock in its local time zone.
    static DateTime LocalNow();

    std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }

    // Additions saturate at MinValue and MaxValue.
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }

    std::string ToString() const;  // fractions of a second are dropped
    // Accepts exactly "yyyy-MM-dd HH:mm:ss" naming a real calendar moment; no blanks around it.
    static std::optional<DateTime> Parse(std::string_view text);

    auto operator<=>(const DateTime&) const = default;
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(DateTime other) const { return TimeSpan::FromTicks(ticks_ - other.ticks_); }

private:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}

    struct Civil {
        int year, month, day;
    };
    Civil Date() const;

    std::int64_t ticks_ = 0;
};

}  // namespace qb
