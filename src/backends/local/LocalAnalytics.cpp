#include "LocalAnalytics.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "base/Log.h"
#include "storage/DurableFile.h"
#include "time/Clock.h"

namespace qb {

namespace {

bool Valid(const std::string& name, const AnalyticsFields& fields) {
    if (name.empty()) return false;
    std::set<std::string> names;
    for (const AnalyticsField& f : fields) {
        if (f.name.empty() || !names.insert(f.name).second) return false;
        if (auto* d = std::get_if<double>(&f.value); d && !std::isfinite(*d)) return false;
    }
    return true;
}

nlohmann::ordered_json ToJson(const AnalyticsFields& fields) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const AnalyticsField& f : fields)
        std::visit([&](const auto& v) { out[f.name] = v; }, f.value);
    return out;
}

}  // namespace

LocalAnalytics::LocalAnalytics(const std::filesystem::path& dataDir) : file_(dataDir / "analytics.jsonl") {}

AnalyticsResult LocalAnalytics::CustomEvent(const std::string& name, const AnalyticsFields& fields) {
    if (!initialized_) return AnalyticsResult::NotInitialized;
    if (!Valid(name, fields)) return AnalyticsResult::InvalidData;
    if (fields.size() > kMaxFields) return AnalyticsResult::TooManyItems;

    const DateTime now = Clock::Now();
    while (!taken_.empty() && now - taken_.front() >= TimeSpan::FromHours(1))
        taken_.pop_front();
    if (taken_.size() >= kEventsPerHour) return AnalyticsResult::TooManyRequests;

    nlohmann::ordered_json line = {{"event", name}, {"fields", ToJson(fields)}, {"time", now.ToString()}};
    std::string error;
    if (!DurableFile::Append(file_, line.dump() + '\n', error)) {
        Log::Warning("Analytics: " + error);
        return AnalyticsResult::AnalyticsDisabled;
    }
    taken_.push_back(now);
    return AnalyticsResult::Ok;
}

}  // namespace qb
