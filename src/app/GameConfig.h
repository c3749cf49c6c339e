#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Script.h"

namespace quobble {

// Checks before start-up that the configuration record loads; false with one line naming the file and the field.
bool CheckGameConfig(std::string& error);

// What every start does before a backend opens: the resources' folder made the root of scenes and sounds, the
// configuration record checked and the script read (none when `scriptFile` is empty). False after one line on
// stderr saying what is wrong, for exit code 2.
bool PrepareGame(const std::filesystem::path& resources, const std::string& scriptFile, std::vector<ScriptStep>& steps);

}  // namespace quobble
