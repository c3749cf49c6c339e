#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace qb {

// The run state that `dump` prints: each class adds the shared values it owns under their names, once, from its
// source file. The engine adds the scene's name.
class StateDump {
public:
    using Provider = std::function<nlohmann::json()>;
    static void Add(std::string key, Provider provider);
    static nlohmann::json Collect();
};

// Adds a provider at static initialisation: `static const qb::StateEntry kScore("score", [] { return Score::score; });`
struct StateEntry {
    StateEntry(std::string key, StateDump::Provider provider) { StateDump::Add(std::move(key), std::move(provider)); }
};

}  // namespace qb
