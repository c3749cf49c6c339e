/*
 * Builds one JSON object from the active scene's name, the shared values and registered callbacks,
 * which run only when a dump is collected.
 */
#include "scene/StateDump.h"

#include <utility>
#include <vector>

#include "scene/Scenes.h"
#include "scene/Shared.h"

namespace qb {

namespace {
// Built on first use, so Add works from static initialisers whatever order they run in.
std::vector<std::pair<std::string, StateDump::Provider>>& Providers() {
    static std::vector<std::pair<std::string, StateDump::Provider>> providers;
    return providers;
}
}  // namespace

void StateDump::Add(std::string key, Provider provider) {
    for (auto& [k, p] : Providers())
        if (k == key) {
            p = std::move(provider);
            return;
        }
    Providers().emplace_back(std::move(key), std::move(provider));
}

nlohmann::json StateDump::Collect() {
    nlohmann::json j = nlohmann::json::object();
    j["scene"] = Scenes::ActiveName();
    SharedValues::AddTo(j);
    for (auto& [k, p] : Providers())
        j[k] = p();
    return j;
}

}  // namespace qb
