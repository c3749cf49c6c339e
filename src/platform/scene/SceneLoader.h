#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    // Builds the roots of a scene document's "objects" list; references resolve among them.
    static std::vector<std::unique_ptr<SceneObject>> BuildRoots(const nlohmann::json& objects, const std::string& file);
    // Builds one object tree on its own, as a template is: paths in its fields are relative to its root.
    static std::unique_ptr<SceneObject> BuildTree(const nlohmann::json& j, const std::string& file);
    // Builds one object tree from its description; the caller finishes ctx once the whole document is built.
    static std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& j, LoadContext& ctx);
};

}  // namespace qb
