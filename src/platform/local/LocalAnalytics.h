#pragma once

#include <filesystem>

#include "device/Analytics.h"

namespace qb {

// Custom events as JSON lines appended to analytics.jsonl in the data folder:
// {"event": name, "fields": {...}, "time": "yyyy-MM-dd HH:mm:ss"}.
class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(const std::filesystem::path& dataDir);
    AnalyticsResult CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) override;

private:
    std::filesystem::path file_;
};

}  // namespace qb
