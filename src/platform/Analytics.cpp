/*
 * Appends each accepted event to a file that is opened anew per call, so SetFolder has to come
 * first; until then CustomEvent returns NotInitialized.
 */
#include "Analytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Clock.h"

namespace qb {

namespace {
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

void Analytics::SetFolder(const std::string& dataDir) {
    Folder() = dataDir;
}

AnalyticsResult Analytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) {
    if (Folder().empty()) return AnalyticsResult::NotInitialized;
    if (name.empty()) return AnalyticsResult::InvalidData;
    nlohmann::json line = {{"event", name}, {"fields", fields}, {"time", Clock::Now().ToString()}};
    std::ofstream out(Folder() / "analytics.jsonl", std::ios::app);
    // A folder that doesn't exist ends up here too, since opening a file doesn't create its
    // directory.
    if (!out) return AnalyticsResult::AnalyticsDisabled;
    out << line.dump() << '\n';
    return out ? AnalyticsResult::Ok : AnalyticsResult::AnalyticsDisabled;
}

}  // namespace qb
