/*
 * Turns JSON descriptions into trees of scene objects, for whole scenes and for templates. Each
 * document gets its own LoadContext; BuildObject recurses over the children while MakeObject and
 * AddComponents fill in each object, and Finish runs once the document is complete, when a path
 * can reach objects listed later. Trees are built outside any scene, so nothing is registered or
 * activated until the roots are handed over. Nesting depth and open template files sit in one
 * static state shared by nested builds, which has to be put back on normal and failing exits
 * alike.
 */
#include "scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/JsonText.h"
#include "scene/Reflection.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/Template.h"

namespace qb {

namespace {

// The trees being built, innermost last: the template files being expanded and the depth of the current object.
struct Expansion {
    std::vector<std::string> templates;
    // Number of ancestors above the object being made: 0 at a root, 1 at its children. The root of
    // a template takes the place of the object that names it, so it adds no level of its own.
    int depth = 0;
};

Expansion& Current() {
    static Expansion expansion;
    return expansion;
}

// Counts an object as one more level above its children while they are built: depth is then the level of the
// object, roots being level 1.
class ParentLevel {
public:
    ParentLevel(LoadContext& ctx, const std::string& label) {
        // The object stands at level depth + 1, so its children are at depth + 2. With the limit
        // of 1000, depth 998 passes (children at 1000) and depth 999 fails (1001), even for an
        // empty list. The check comes before the increment because a constructor that throws gets
        // no destructor call to undo it.
        if (Current().depth + 2 > SceneLoader::kMaxDepth)
            ctx.Fail("object '" + label + "': children nested more than " + std::to_string(SceneLoader::kMaxDepth) +
                     " levels deep");
        ++Current().depth;
    }
    ~ParentLevel() { --Current().depth; }
    ParentLevel(const ParentLevel&) = delete;
    ParentLevel& operator=(const ParentLevel&) = delete;
};

}  // namespace

std::unique_ptr<Scene> SceneLoader::Load(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot read the scene file");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json j;
    std::string problem;
    if (!JsonText::Parse(text, j, problem)) throw LoadError(file.string() + ": not valid JSON, " + problem);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw LoadError(file.string() + ": expected {\"objects\": [...]}");
    // Other top-level keys are refused, so a misspelt one is reported rather than ignored.
    for (auto& [k, v] : j.items())
        if (k != "objects") throw LoadError(file.string() + ": unknown key '" + k + "'");

    auto scene = std::make_unique<Scene>(std::move(name));
    scene->PlaceRoots(BuildRoots(j["objects"], file.string()));
    return scene;
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::BuildRoots(const nlohmann::json& objects,
                                                                  const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    std::vector<std::unique_ptr<SceneObject>> built;
    // Captures the list by reference, so Finish has to run while the list is still in this frame
    // and holds every root; a path from the first root to the last then resolves.
    ctx.resolve = [&built](std::string_view path) { return FindInRoots(built, path); };
    for (auto& o : objects)
        built.push_back(BuildObject(o, ctx));
    ctx.Finish();
    return built;
}

std::unique_ptr<SceneObject> SceneLoader::BuildTree(const nlohmann::json& j, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    // Stays null until the whole tree exists: a path resolved earlier gets null, one resolved in
    // Finish starts at the finished root.
    SceneObject* root = nullptr;
    ctx.resolve = [&root](std::string_view p) { return root ? root->Find(p) : nullptr; };
    auto built = BuildObject(j, ctx);
    root = built.get();
    ctx.Finish();
    return built;
}

std::unique_ptr<SceneObject> SceneLoader::BuildTemplate(const Template& t) {
    auto& templates = Current().templates;
    // With a, b and c open, asking for b again starts at b and reports "b -> c -> b"; a is left
    // out because it only leads to the cycle.
    if (const auto first = std::find(templates.begin(), templates.end(), t.file); first != templates.end()) {
        std::string cycle;
        for (auto it = first; it != templates.end(); ++it)
            cycle += *it + " -> ";
        throw LoadError("template cycle: " + cycle + t.file);
    }
    // The file stays listed while its tree is built, nested templates included. Both exits remove
    // it, since a leftover entry would make the next use of the same template look like a cycle.
    templates.push_back(t.file);
    try {
        auto built = BuildTree(t.tree, t.file);
        templates.pop_back();
        return built;
    } catch (...) {
        templates.pop_back();
        throw;
    }
}

std::unique_ptr<SceneObject> SceneLoader::BuildPrototype(const Template& t) {
    // Starts from an empty state, so neither the depth nor the open files of the tree that caused
    // the load count against the prototype. Without this, a template that names itself in a field
    // could be refused as a cycle.
    Expansion outer = std::exchange(Current(), {});
    try {
        auto built = BuildTemplate(t);
        Current() = std::move(outer);
        return built;
    } catch (...) {
        Current() = std::move(outer);
        throw;
    }
}

namespace {

// The parts of an object but its children, kept out of BuildObject's frame: that frame is on the stack once for every
// level of nesting, these only while they run.
[[gnu::noinline]] std::unique_ptr<SceneObject> MakeObject(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("an object must be a JSON object");
    std::unique_ptr<SceneObject> o;
    // Used in messages only, as the object has no name yet. A name that is not a string gives "?"
    // here and is left to the codec below.
    std::string label = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "?";

    if (j.contains("template")) {
        if (!j["template"].is_string()) ctx.Fail("object '" + label + "': 'template' must be a resource path");
        std::string path = j["template"].get<std::string>();
        TemplateRef t = Resources::LoadTemplate(path);
        if (!t) ctx.Fail("object '" + label + "': unknown template '" + path + "'");
        // The instance is the template's own root, not a wrapper around it. The keys below
        // overwrite its values, while components and children are added to those it already has.
        o = SceneLoader::BuildTemplate(*t);
    } else {
        o = std::make_unique<SceneObject>();
    }

    for (auto& [key, v] : j.items()) {
        if (key == "template" || key == "components" || key == "children") continue;
        if (key == "name") {
            FieldCodec<std::string>::Read(v, o->name, ctx, label + ".name");
        } else if (key == "tag") {
            FieldCodec<std::string>::Read(v, o->tag, ctx, label + ".tag");
        } else if (key == "active") {
            bool a = true;
            FieldCodec<bool>::Read(v, a, ctx, label + ".active");
            // The object is in no scene yet, so this only stores the flag.
            o->SetActive(a);
        } else if (key == "position") {
            FieldCodec<Vec3>::Read(v, o->localPosition, ctx, label + ".position");
        } else if (key == "scale") {
            FieldCodec<Vec3>::Read(v, o->localScale, ctx, label + ".scale");
            // Two entries scale the plane only: [2, 3] leaves z at 1, whatever depth scale a
            // template had set.
            if (v.size() == 2) o->localScale.z = 1;
        } else if (key == "rotation") {
            FieldCodec<float>::Read(v, o->localRotation, ctx, label + ".rotation");
        } else {
            ctx.Fail("object '" + label + "': unknown key '" + key + "'");
        }
    }
    return o;
}

[[gnu::noinline]] void AddComponents(SceneObject& o, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("object '" + o.name + "': 'components' must be a list");
    for (auto& cj : j) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.Fail("object '" + o.name + "': a component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = ComponentRegistry::Get().Find(type);
        if (!info) ctx.Fail("object '" + o.name + "': unknown component '" + type + "'");
        // Attached before its fields are read, so a field's reader finds the component with its
        // object already set.
        Component* c = o.AddComponent(info->create());
        SceneObject* prevOwner = ctx.owner;
        // Lets field readers see which object they are filling; the previous owner is put back
        // because the whole document shares this context.
        ctx.owner = &o;
        for (auto& [fname, fv] : cj.items()) {
            if (fname == "type") continue;
            // Handled here for every component type, before the lookup among the type's own
            // fields.
            if (fname == "enabled") {
                bool e = true;
                FieldCodec<bool>::Read(fv, e, ctx, type + ".enabled");
                c->SetEnabled(e);
                continue;
            }
            const FieldInfo* f = info->Field(fname);
            if (!f) ctx.Fail("object '" + o.name + "': component '" + type + "' has no field '" + fname + "'");
            f->read(*c, fv, ctx);
        }
        ctx.owner = prevOwner;
    }
}

[[gnu::noinline]] void NotAList(const SceneObject& o, LoadContext& ctx) {
    ctx.Fail("object '" + o.name + "': 'children' must be a list");
}

}  // namespace

std::unique_ptr<SceneObject> SceneLoader::BuildObject(const nlohmann::json& j, LoadContext& ctx) {
    std::unique_ptr<SceneObject> o = MakeObject(j, ctx);
    if (const auto components = j.find("components"); components != j.end()) AddComponents(*o, *components, ctx);
    if (const auto children = j.find("children"); children != j.end()) {
        if (!children->is_array()) NotAList(*o, ctx);
        // Lives until the last child is built. The name it reports is the final one, which comes
        // from the template if the file gives none.
        const ParentLevel level(ctx, o->name);
        for (const auto& child : *children)
            o->AdoptChild(BuildObject(child, ctx));
    }
    return o;
}

}  // namespace qb
