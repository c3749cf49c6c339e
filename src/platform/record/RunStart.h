#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace qb {

// The state a run finds when its first scene loads, as its record keeps it: the random generator, the frame times
// and the clock, the network and the run's settings, the input in progress, every shared value that has a JSON
// form, the music player, the store's rows the run read (collected by the recorder as it reads them), and the parts
// the engine does not know of itself (the game's handles on its adverts). A replay puts it all back in a fresh
// process and so starts where the run started.
class RunStart {
public:
    struct Part {
        std::function<nlohmann::json()> save;
        // Takes what save gave; false when it cannot (the replay then stops with the part's name).
        std::function<bool(const nlohmann::json&)> restore;
    };
    // A part of the start state, by a name unique among them; parts are put back in the order of their names.
    static void AddPart(const std::string& name, Part part);

    // Everything but the store's rows, as it stands now; `scene` is the scene about to load.
    static nlohmann::json Save(const std::string& scene);
    // Before the replay's backends exist: the generator, times, clock, network, settings, input, shared values and
    // the store's rows (into the store in use). False with the reason in `error`.
    static bool RestoreEngine(const nlohmann::json& start, std::string& error);
    // Once the backends are installed: the music player and the parts.
    static bool RestoreServices(const nlohmann::json& start, std::string& error);

    static std::string SceneOf(const nlohmann::json& start);
};

}  // namespace qb
