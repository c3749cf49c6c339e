/*
 * Forwards events to the one installed service and answers for it while the pointer is null.
 */
#include "device/Analytics.h"

namespace qb {

namespace {
std::unique_ptr<AnalyticsService>& Current() {
    static std::unique_ptr<AnalyticsService> service;
    return service;
}
}  // namespace

void Analytics::Initialize() {
    if (Current()) Current()->Initialize();
}

AnalyticsResult Analytics::CustomEvent(const std::string& name, const AnalyticsFields& fields) {
    return Current() ? Current()->CustomEvent(name, fields) : AnalyticsResult::NotInitialized;
}

void Analytics::Set(std::unique_ptr<AnalyticsService> service) {
    // The new service is not initialised here: call Initialize after Set. Null removes the
    // service.
    Current() = std::move(service);
}

}  // namespace qb
