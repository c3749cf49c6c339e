#include "device/Analytics.h"

namespace qb {

namespace {
std::unique_ptr<AnalyticsService>& Current() {
    static std::unique_ptr<AnalyticsService> service;
    return service;
}
}  // namespace

AnalyticsResult Analytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) {
    return Current() ? Current()->CustomEvent(name, fields) : AnalyticsResult::NotInitialized;
}

void Analytics::Set(std::unique_ptr<AnalyticsService> service) {
    Current() = std::move(service);
}

}  // namespace qb
