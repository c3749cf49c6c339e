#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Template.h"

namespace qb {

// The game's content under the resources folder, reached by resource paths without extension
// ("Data/Data", "Game/Prefab/Papers/Paper").
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The file behind a resource path: the path itself if it has an extension, else path + ".json".
    static std::filesystem::path File(std::string_view path);

    // A JSON resource; nullopt with a message naming the file when it is missing or malformed.
    static std::optional<nlohmann::json> LoadJson(std::string_view path, std::string* error = nullptr);
    // A template, built once and kept; null when there is no such file. A malformed template throws LoadError.
    static TemplateRef LoadTemplate(std::string_view path);
    // Every template directly under a folder, sorted by file name so positions in the list never move.
    static std::vector<TemplateRef> LoadAll(std::string_view folder);
    // Forgets loaded templates (tests that swap the resources folder).
    static void ClearCache();

    // The game's own temporary cache folder, "quobble" under the user's cache directory (created on demand); empty
    // when the environment names no absolute cache or home directory.
    static std::filesystem::path CacheFolder();
    // Stands in for the user's cache directory (tests); empty goes back to the environment's.
    static void SetUserCacheDirectory(std::filesystem::path folder);
};

}  // namespace qb
