#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Arg.h"
#include "scene/FieldCodec.h"

namespace qb {

class Component;

// One field that scene and template files may set.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
};

// One operation that buttons, clip events and delayed calls reach by name.
struct MessageInfo {
    std::string name;
    std::function<void(Component&, const Arg&)> call;
};

// Which per-frame hooks a type overrides, so the scene only calls those.
enum HookFlags : unsigned { kUpdateHook = 1, kFixedUpdateHook = 2 };

struct TypeInfo {
    std::string name;
    unsigned hooks = kUpdateHook | kFixedUpdateHook;
    std::function<std::unique_ptr<Component>()> create;
    // A copy of a live component; empty for types that cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;

    const FieldInfo* Field(std::string_view n) const;
    const MessageInfo* Message(std::string_view n) const;
};

// All component types known to the loader, by name.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;

private:
    std::map<std::string, TypeInfo, std::less<>> types_;
};

namespace detail {
template <class T>
T ArgAs(const Arg& a) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<T>(*i);
        if (auto* f = std::get_if<float>(&a)) return static_cast<T>(*f);
        return T{};
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto* f = std::get_if<float>(&a)) return *f;
        if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
        return 0.0f;
    } else {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
        return std::string{};
    }
}
}  // namespace detail

// The one place a component declares what the outside may see: its scene-set fields and its messages.
template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class M>
    Schema& Field(std::string name, M T::*member) {
        info_.fields.push_back(FieldInfo{name, [member, name](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                             FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx, name);
                                         }});
        return *this;
    }

    Schema& Message(std::string name, void (T::*fn)()) {
        info_.messages.push_back({std::move(name), [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    Schema& Message(std::string name, void (T::*fn)(A)) {
        using P = std::decay_t<A>;
        info_.messages.push_back(
            {std::move(name), [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(detail::ArgAs<P>(a)); }});
        return *this;
    }
    // Static operations of the class, reached through any of its instances.
    Schema& Message(std::string name, void (*fn)()) {
        info_.messages.push_back({std::move(name), [fn](Component&, const Arg&) { fn(); }});
        return *this;
    }
    // A message that calls an operation with fixed arguments, such as a transition with its clip's name.
    template <class... P, class... B>
    requires(sizeof...(P) > 0 && sizeof...(P) == sizeof...(B)) Schema& Message(std::string name, void (T::*fn)(P...),
                                                                               B... bound) {
        info_.messages.push_back(
            {std::move(name), [fn, args = std::tuple<std::decay_t<P>...>(bound...)](Component& c, const Arg&) {
                 std::apply([&](const auto&... a) { (static_cast<T&>(c).*fn)(a...); }, args);
             }});
        return *this;
    }
    template <class... P, class... B>
    requires(sizeof...(P) > 0 && sizeof...(P) == sizeof...(B)) Schema& Message(std::string name, void (*fn)(P...),
                                                                               B... bound) {
        info_.messages.push_back({std::move(name), [fn, args = std::tuple<std::decay_t<P>...>(bound...)](
                                                       Component&, const Arg&) { std::apply(fn, args); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        TypeInfo info;
        info.name = name;
        info.create = [] { return std::make_unique<T>(); };
        if constexpr (std::is_copy_constructible_v<T>)
            info.copy = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        // &T::Update names Component's own member unless T (or a base between) declares it.
        info.hooks = (std::is_same_v<decltype(&T::Update), void (Component::*)()> ? 0u : kUpdateHook) |
                     (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()> ? 0u : kFixedUpdateHook);
        Schema<T> schema(info);
        // A type with nothing to declare needs no Describe. One it inherits would declare another type's schema.
        if constexpr (requires { &T::Describe; }) {
            static_assert(std::is_same_v<decltype(&T::Describe), void (*)(Schema<T>&)>,
                          "Describe must be declared by the component itself, as static void Describe(Schema<T>&)");
            T::Describe(schema);
        }
        ComponentRegistry::Get().Add(std::move(info));
    }
};

}  // namespace qb

// In the class body: names the type for the loader and dumps.
#define QB_COMPONENT(T)                                                              \
public:                                                                              \
    static const ::qb::TypeInfo& StaticType() {                                      \
        static const ::qb::TypeInfo* type = ::qb::ComponentRegistry::Get().Find(#T); \
        return *type;                                                                \
    }                                                                                \
    const ::qb::TypeInfo& Type() const override {                                    \
        return StaticType();                                                         \
    }                                                                                \
                                                                                     \
private:

// In the class's source file: registers the type with the loader.
#define QB_REGISTER(T) static const ::qb::Registrar<T> qbRegistrar_##T(#T)
