/*
 * Converts between one tick count and calendar fields, and reads the system's local time into that
 * form. Parts pass range checks and become a day count from 0001-01-01; the way back divides ticks
 * into days and rebuilds year, month and day. Parsing and the local clock both go through
 * FromParts, so they share its checks. The tick count stays between 0 and kMaxTicks, which the
 * calendar arithmetic and the saturating addition rely on.
 */
#include "time/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qb {

namespace {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must already be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil, shifted to year 1).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // The year is counted from March, so a leap day falls at its very end and shifts no later
    // month. For 0001-01-01, y is 0 and dayOfYear and dayOfEra are 306, which the final - 306
    // turns into day 0.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;  // y >= 0 for years 1..9999
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 306;
}

// Does no bounds check: the caller must make sure that pos + count lies within text. Signs and
// blanks fail as non-digits, and value is then only partly read.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month test must come before DaysInMonth, which would otherwise read outside its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return DateTime(DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                    minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond);
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    return DateTime(ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks);
}

DateTime DateTime::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm holds whole seconds only, so the part below a second is measured here and added back
    // as ticks.
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    const auto fraction =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceSecond).count();
    // A leap second (tm_sec 60) is folded into the second before it.
    const auto date = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec > 59 ? 59 : local.tm_sec);
    return date ? FromTicks(date->ticks_ + fraction) : DateTime();
}

DateTime::Civil DateTime::Date() const {
    // H. Hinnant's civil_from_days, shifted to count from 0001-01-01.
    const std::int64_t z = ticks_ / TimeSpan::kTicksPerDay + 306;
    const auto era = static_cast<int>(z / 146097);
    const auto dayOfEra = static_cast<int>(z - static_cast<std::int64_t>(era) * 146097);
    // The corrections take out the leap days passed so far, so that dividing by 365 gives the
    // year. On an era's last day, 146096, they give 146096 - 100 + 4 - 1 = 145999 and so year 399;
    // without the last term it would be 400.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

int DateTime::Year() const {
    return Date().year;
}
int DateTime::Month() const {
    return Date().month;
}
int DateTime::Day() const {
    return Date().day;
}

std::string DateTime::ToString() const {
    const Civil date = Date();
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, Hour(),
                  Minute(), Second());
    return buffer;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int year, month, day, hour, minute, second;
    // The length check above keeps all these fixed positions inside the text.
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    return FromParts(year, month, day, hour, minute, second);
}

DateTime DateTime::operator+(TimeSpan span) const {
    const std::int64_t delta = span.Ticks();
    // Saturate instead of overflowing: ticks_ is within [0, kMaxTicks].
    if (delta > kMaxTicks - ticks_) return MaxValue();
    if (delta < -ticks_) return MinValue();
    return DateTime(ticks_ + delta);
}

}  // namespace qb
