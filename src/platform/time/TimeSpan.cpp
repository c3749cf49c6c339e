#include "time/TimeSpan.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

namespace qb {

namespace {

// Reads exactly `count` digits at `pos`, advancing it.
std::optional<std::uint64_t> Digits(std::string_view text, std::size_t& pos, std::size_t count) {
    // pos must not exceed text.size(), or the unsigned subtraction would wrap and pass the check.
    // On failure pos stays where it was.
    if (text.size() - pos < count) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    pos += count;
    return value;
}

std::size_t DigitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return end - pos;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    if (std::isnan(seconds)) return TimeSpan();
    // Rounding keeps the nearest tick: 1/60 s is 166666.67 ticks and becomes 166667.
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined.
    if (ticks >= kLimit) return TimeSpan(std::numeric_limits<std::int64_t>::max());
    if (ticks <= -kLimit) return TimeSpan(std::numeric_limits<std::int64_t>::min());
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::string TimeSpan::ToString() const {
    const bool negative = ticks_ < 0;
    // Negating as unsigned also covers the lowest int64 value, whose positive counterpart does not
    // fit in int64.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
    const std::uint64_t days = magnitude / kTicksPerDay;
    const std::uint64_t rest = magnitude % kTicksPerDay;
    const auto hours = static_cast<unsigned>(rest / kTicksPerHour);
    const auto minutes = static_cast<unsigned>(rest / kTicksPerMinute % 60);
    const auto seconds = static_cast<unsigned>(rest / kTicksPerSecond % 60);
    const auto fraction = static_cast<unsigned>(rest % kTicksPerSecond);

    char buffer[48];
    int length = 0;
    if (negative) buffer[length++] = '-';
    if (days > 0)
        length +=
            std::snprintf(buffer + length, sizeof buffer - length, "%llu.", static_cast<unsigned long long>(days));
    length += std::snprintf(buffer + length, sizeof buffer - length, "%02u:%02u:%02u", hours, minutes, seconds);
    if (fraction > 0) length += std::snprintf(buffer + length, sizeof buffer - length, ".%07u", fraction);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;

    std::uint64_t days = 0;
    const std::size_t run = DigitRun(text, pos);
    // A digit run is the day count only if a dot follows it. In "1.02:03:04" the 1 is days; in
    // "02:03:04.5" a colon follows 02, so nothing is consumed and it is read as hours.
    if (pos + run < text.size() && text[pos + run] == '.') {
        if (run == 0 || run > 8) return std::nullopt;
        days = *Digits(text, pos, run);
        ++pos;
    }
    const auto hours = Digits(text, pos, 2);
    // The end of the text is tested before text[pos++], so a text cut short fails without being
    // read past its end.
    if (!hours || *hours > 23 || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    const auto minutes = Digits(text, pos, 2);
    if (!minutes || *minutes > 59 || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    const auto seconds = Digits(text, pos, 2);
    if (!seconds || *seconds > 59) return std::nullopt;

    std::uint64_t fraction = 0;
    if (pos < text.size()) {
        if (text[pos++] != '.') return std::nullopt;
        const std::size_t count = DigitRun(text, pos);
        if (count == 0 || count > 7 || pos + count != text.size()) return std::nullopt;
        fraction = *Digits(text, pos, count);
        // Scales a short fraction to seven digits, which are ticks: ".25" reads as 25 and becomes
        // 2500000.
        for (std::size_t i = count; i < 7; ++i)
            fraction *= 10;
    }

    constexpr std::uint64_t kMaxDays = std::numeric_limits<std::int64_t>::max() / kTicksPerDay;
    // Days are capped before multiplying, since eight digits of days could overflow even uint64.
    // The sum below then fits in uint64, and the check after it catches an excess within the last
    // day.
    if (days > kMaxDays) return std::nullopt;
    const std::uint64_t magnitude = days * kTicksPerDay + *hours * kTicksPerHour + *minutes * kTicksPerMinute +
                                    *seconds * kTicksPerSecond + fraction;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const auto ticks = static_cast<std::int64_t>(magnitude);
    return TimeSpan(negative ? -ticks : ticks);
}

void to_json(nlohmann::json& json, const TimeSpan& span) {
    json = span.Ticks();
}

void from_json(const nlohmann::json& json, TimeSpan& span) {
    span = TimeSpan::FromTicks(json.get<std::int64_t>());
}

}  // namespace qb
