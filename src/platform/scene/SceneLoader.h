#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "scene/FieldCodec.h"

namespace qb {

class Scene;
class SceneObject;

// Builds scenes and object trees from their files: names, tags, placement, components with their declared fields,
// children and templates. Every error names the file and the offending name.
class SceneLoader {
public:
    // Builds a scene from a file of {"objects": [...]} and activates its roots; throws LoadError.
    static std::unique_ptr<Scene> Load(const std::filesystem::path& file, std::string name);
    // Builds one object tree from its description; the caller finishes ctx once the whole document is built.
    static std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace qb
