#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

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

// One named field of an event. Fields keep the order they are given in.
using AnalyticsValue = std::variant<std::string, bool, int, double>;
struct AnalyticsField {
    std::string name;
    AnalyticsValue value;
};
using AnalyticsFields = std::vector<AnalyticsField>;

// Where custom events go; the desktop's is a JSON-lines file in the data folder. A service takes events only once
// it has been told to initialise.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual AnalyticsResult CustomEvent(const std::string& name, const AnalyticsFields& fields) = 0;
};

// Custom analytics events for the game. Until the application sets a service, every event reports NotInitialized.
class Analytics {
public:
    static void Initialize();
    static AnalyticsResult CustomEvent(const std::string& name, const AnalyticsFields& fields);
    static void Set(std::unique_ptr<AnalyticsService> service);
};

}  // namespace qb
