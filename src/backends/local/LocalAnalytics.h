#pragma once

#include <deque>
#include <filesystem>

#include "device/Analytics.h"
#include "time/DateTime.h"

namespace qb {

// Custom events as JSON lines appended to analytics.jsonl in the data folder, the fields in the order given:
// {"event": name, "fields": {...}, "time": "yyyy-MM-dd HH:mm:ss"}. It answers as a hosted service would:
// NotInitialized before Initialize; InvalidData for an event without a name, a field without a name or one named
// twice, or a number that is not finite; TooManyItems beyond kMaxFields fields; TooManyRequests once kEventsPerHour
// events were taken within the last hour of the run's clock; AnalyticsDisabled when the file cannot be written.
class LocalAnalytics : public AnalyticsService {
public:
    static constexpr std::size_t kMaxFields = 10;
    static constexpr std::size_t kEventsPerHour = 100;

    explicit LocalAnalytics(const std::filesystem::path& dataDir);
    void Initialize() override { initialized_ = true; }
    AnalyticsResult CustomEvent(const std::string& name, const AnalyticsFields& fields) override;

private:
    std::filesystem::path file_;
    bool initialized_ = false;
    std::deque<DateTime> taken_;  // times of the events written within the last hour
};

}  // namespace qb
