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
struct Template;

// Builds scenes and object trees from their files: names, tags, placement, components with their declared fields,
// children and templates. Every error names the file and the offending name.
//
// A tree may nest objects at most kMaxDepth deep, templates included, so that no file can exhaust the stack of the
// recursive walks over the tree. A template that contains itself, directly or through other templates, is refused
// with the files of the cycle; a template may still name itself in a field (a spawner of its own kind).
class SceneLoader {
public:
    static constexpr int kMaxDepth = 1000;

    // Builds a scene from a file of {"objects": [...]} and activates its roots; throws LoadError.
    static std::unique_ptr<Scene> Load(const std::filesystem::path& file, std::string name);
    // Builds the roots of a scene document's "objects" list; references resolve among them.
    static std::vector<std::unique_ptr<SceneObject>> BuildRoots(const nlohmann::json& objects, const std::string& file);
    // Builds one object tree on its own, as a template is: paths in its fields are relative to its root.
    static std::unique_ptr<SceneObject> BuildTree(const nlohmann::json& j, const std::string& file);
    // Builds one object tree from its description; the caller finishes ctx once the whole document is built.
    static std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& j, LoadContext& ctx);
    // Builds an instance of a template inside the tree being built (or on its own when nothing is being built).
    static std::unique_ptr<SceneObject> BuildTemplate(const Template& t);
    // Builds a template's prototype: a tree of its own, whatever tree is being built when it is first loaded.
    static std::unique_ptr<SceneObject> BuildPrototype(const Template& t);
};

}  // namespace qb
