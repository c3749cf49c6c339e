#pragma once

#include <map>
#include <memory>
#include <string>

namespace qb {

// The result codes of the analytics service.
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

// Where custom events go; the desktop's is a JSON-lines file in the data folder.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual AnalyticsResult CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) = 0;
};

// Custom analytics events for the game. Until the application sets a service, every event reports NotInitialized.
class Analytics {
public:
    static AnalyticsResult CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields);
    static void Set(std::unique_ptr<AnalyticsService> service);
};

}  // namespace qb
