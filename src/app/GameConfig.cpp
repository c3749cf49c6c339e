#include "GameConfig.h"

#include <cstdio>

#include "audio/Audio.h"
#include "core/Initialization.h"
#include "scene/Resources.h"

namespace quobble {

bool CheckGameConfig(std::string& error) {
    Data record;
    return Initialization::LoadRecord(record, error);
}

bool PrepareGame(const std::filesystem::path& resources, const std::string& scriptFile,
                 std::vector<ScriptStep>& steps) {
    qb::Resources::SetRoot(resources);
    qb::Audio::SetResourceRoot(resources);
    std::string error;
    // The game cannot run without its configuration record; say which field is wrong before anything opens.
    if (!CheckGameConfig(error) || (!scriptFile.empty() && !LoadScript(scriptFile, steps, error))) {
        std::fprintf(stderr, "quobble: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace quobble
