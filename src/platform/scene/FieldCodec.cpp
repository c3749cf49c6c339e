/*
 * Turns JSON values into fields and reports a bad one as a LoadError naming the file and the
 * field. Colours and templates are read on the spot, while object paths wait in work queued with
 * Defer. Finish runs that work in the order it was queued, so it must come after the tree is
 * built.
 */
#include "scene/FieldCodec.h"

#include <cstdio>

#include "base/JsonText.h"
#include "scene/Component.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"
#include "scene/Template.h"

namespace qb {

void LoadContext::Finish() {
    // Resolving may instantiate nothing, but keep it safe against readers deferring more work.
    for (size_t i = 0; i < deferred_.size(); ++i)
        deferred_[i]();
    deferred_.clear();
}

// Without an object to start from, "." and "./" paths go to the document's resolver unchanged.
// With one, "./Panel/Icon" asks it for "Panel/Icon".
SceneObject* LoadContext::Resolve(std::string_view path, SceneObject* from) const {
    if (path == "." && from) return from;
    if (path.starts_with("./") && from) return from->Find(path.substr(2));
    return resolve ? resolve(path) : nullptr;
}

namespace detail {

void TypeFail(LoadContext& ctx, const std::string& field, const char* expected, const nlohmann::json& j) {
    ctx.Fail("field '" + field + "': expected " + expected + ", found " + JsonText::Brief(j));
}

// The JSON must already be known to be text. Fail throws, so callers get an object and not null.
SceneObject* ReadObjectPath(const nlohmann::json& j, LoadContext& ctx, const std::string& field) {
    std::string path = j.get<std::string>();
    SceneObject* o = ctx.Resolve(path, ctx.owner);
    if (!o) ctx.Fail("field '" + field + "': no object at path '" + path + "'");
    return o;
}

TemplateRef ReadTemplate(const nlohmann::json& j, LoadContext& ctx, const std::string& field) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) TypeFail(ctx, field, "a template path", j);
    TemplateRef t = Resources::LoadTemplate(j.get<std::string>());
    if (!t) ctx.Fail("field '" + field + "': unknown template '" + j.get<std::string>() + "'");
    return t;
}

Component* FindComponent(SceneObject* o, const std::function<bool(Component*)>& is) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (is(c.get())) return c.get();
    return nullptr;
}

}  // namespace detail

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext& ctx, const std::string& f) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length test keeps both reads inside the text. "#FF8000" gives 255, 128, 0 and leaves
        // alpha at 255, so the colour is about (1, 0.502, 0, 1).
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3 &&
                  (s.size() == 7 || std::sscanf(s.c_str() + 7, "%2x", &a) == 1);
        if (!ok) detail::TypeFail(ctx, f, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    // Numbers outside 0 to 1 are not rejected or clamped here; three numbers mean an alpha of 1.
    bool ok = j.is_array() && (j.size() == 3 || j.size() == 4);
    for (size_t i = 0; ok && i < j.size(); ++i)
        ok = detail::IsFloat(j[i]);
    if (!ok) detail::TypeFail(ctx, f, "a colour [r, g, b(, a)]", j);
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

}  // namespace qb
