#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace qb {

// The run state that `dump` prints: the scene's name, every named shared value (see Shared.h), and the values that
// classes derive from their state (which screen shows, which panels are open), each added once from its source file.
class StateDump {
public:
    using Provider = std::function<nlohmann::json()>;
    static void Add(std::string key, Provider provider);
    static nlohmann::json Collect();
};

// Adds a provider at static initialisation: `const qb::StateEntry kScreen("screen", [] { return ...; });`
struct StateEntry {
    StateEntry(std::string key, StateDump::Provider provider) { StateDump::Add(std::move(key), std::move(provider)); }
};

}  // namespace qb
