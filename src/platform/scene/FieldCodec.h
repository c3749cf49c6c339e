#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Math.h"
#include "base/Text.h"

namespace qb {

class SceneObject;
class Component;
struct Template;
using TemplateRef = std::shared_ptr<const Template>;

// A scene or template file that cannot be built: names the file and the offending name, on one line whatever
// control characters the names hold.
struct LoadError : std::runtime_error {
    explicit LoadError(const std::string& what) : std::runtime_error(OneLine(what)) {}
};

// What a field reader needs while a scene or template file is built: where it is, and a way to resolve
// object paths once the whole tree exists.
class LoadContext {
public:
    std::string file;
    SceneObject* owner = nullptr;  // object whose component is being read
    // Resolves a path within the document being built: the scene's roots, or a template's root object.
    std::function<SceneObject*(std::string_view)> resolve;

    [[noreturn]] void Fail(const std::string& what) const { throw LoadError(file + ": " + what); }
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    void Finish();

    // Paths are relative to the document (scene roots, or the template's root object);
    // "." or a path starting with "./" is relative to the owning object.
    SceneObject* Resolve(std::string_view path, SceneObject* from) const;

private:
    std::vector<std::function<void()>> deferred_;
};

template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// A number that a float field can hold.
inline bool IsFloat(const nlohmann::json& j) {
    return j.is_number() && FitsFloat(j.get<double>());
}
[[noreturn]] void TypeFail(LoadContext& ctx, const std::string& field, const char* expected, const nlohmann::json& j);
SceneObject* ReadObjectPath(const nlohmann::json& j, LoadContext& ctx, const std::string& field);
TemplateRef ReadTemplate(const nlohmann::json& j, LoadContext& ctx, const std::string& field);
Component* FindComponent(SceneObject* o, const std::function<bool(Component*)>& is);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_boolean()) detail::TypeFail(ctx, f, "a boolean", j);
        v = j.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static void Read(const nlohmann::json& j, int& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_number_integer()) detail::TypeFail(ctx, f, "an integer", j);
        v = j.get<int>();
    }
};

template <>
struct FieldCodec<float> {
    static void Read(const nlohmann::json& j, float& v, LoadContext& ctx, const std::string& f) {
        if (!detail::IsFloat(j)) detail::TypeFail(ctx, f, "a number", j);
        v = j.get<float>();
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_string()) detail::TypeFail(ctx, f, "a text", j);
        v = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_array() || j.size() != 2 || !detail::IsFloat(j[0]) || !detail::IsFloat(j[1]))
            detail::TypeFail(ctx, f, "[x, y]", j);
        v = {j[0].get<float>(), j[1].get<float>()};
    }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& v, LoadContext& ctx, const std::string& f) {
        bool ok = j.is_array() && (j.size() == 2 || j.size() == 3);
        for (size_t i = 0; ok && i < j.size(); ++i)
            ok = detail::IsFloat(j[i]);
        if (!ok) detail::TypeFail(ctx, f, "[x, y] or [x, y, z]", j);
        v = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    }
};

// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with components from 0 to 1.
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& v, LoadContext& ctx, const std::string& f);
};

template <>
struct FieldCodec<SceneObject*> {
    static void Read(const nlohmann::json& j, SceneObject*& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_null() && !j.is_string()) detail::TypeFail(ctx, f, "an object path", j);
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        // Resolved once the whole document is built, from the object that owns the field ("./" paths).
        SceneObject** slot = &v;
        SceneObject* owner = ctx.owner;
        ctx.Defer([slot, j, &ctx, f, owner] {
            LoadContext local = ctx;
            local.owner = owner;
            *slot = detail::ReadObjectPath(j, local, f);
        });
    }
};

// A reference to a component is the path of its object; the object must carry that component.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& j, T*& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_null() && !j.is_string()) detail::TypeFail(ctx, f, "an object path", j);
        v = nullptr;
        if (j.is_null()) return;
        T** slot = &v;
        SceneObject* owner = ctx.owner;
        ctx.Defer([slot, j, &ctx, f, owner] {
            LoadContext local = ctx;
            local.owner = owner;
            SceneObject* o = detail::ReadObjectPath(j, local, f);
            Component* c = detail::FindComponent(o, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            if (!c) ctx.Fail("field '" + f + "': object '" + j.get<std::string>() + "' has no " + T::StaticType().name);
            *slot = static_cast<T*>(c);
        });
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx, const std::string& f) {
        v = detail::ReadTemplate(j, ctx, f);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& f) {
        if (!j.is_array()) detail::TypeFail(ctx, f, "a list", j);
        v.clear();
        v.resize(j.size());  // elements never move after this, so deferred readers may keep their address
        for (size_t i = 0; i < j.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                FieldCodec<bool>::Read(j[i], b, ctx, f + "[" + std::to_string(i) + "]");
                v[i] = b;
            } else {
                FieldCodec<T>::Read(j[i], v[i], ctx, f + "[" + std::to_string(i) + "]");
            }
        }
    }
};

}  // namespace qb
