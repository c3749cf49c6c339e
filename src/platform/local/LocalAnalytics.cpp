#include "local/LocalAnalytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "time/Clock.h"

namespace qb {

LocalAnalytics::LocalAnalytics(const std::filesystem::path& dataDir) : file_(dataDir / "analytics.jsonl") {}

AnalyticsResult LocalAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) {
    if (name.empty()) return AnalyticsResult::InvalidData;
    nlohmann::json line = {{"event", name}, {"fields", fields}, {"time", Clock::Now().ToString()}};
    std::ofstream out(file_, std::ios::app);
    if (!out) return AnalyticsResult::AnalyticsDisabled;
    out << line.dump() << '\n';
    return out ? AnalyticsResult::Ok : AnalyticsResult::AnalyticsDisabled;
}

}  // namespace qb
