#pragma once

#include <map>
#include <string>

namespace qb {

// Custom analytics events. Written as JSON lines to analytics.jsonl in the data folder:
// {"event": name, "fields": {...}, "time": "yyyy-MM-dd HH:mm:ss"}.
enum class AnalyticsResult {
    Ok,
    NotInitialized,
    AnalyticsDisabled,
    TooManyItems,
    SizeLimitReached,
    TooManyRequests,
    InvalidData,
    UnsupportedPlatform
};

class Analytics {
public:
    static void SetFolder(const std::string& dataDir);
    static AnalyticsResult CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields);
};

}  // namespace qb
