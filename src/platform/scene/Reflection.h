#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Arg.h"
#include "scene/FieldCodec.h"
#include "scene/HookList.h"

namespace qb {

class Component;
class Collider;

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

// Which hooks a type overrides, so the scene and the contacts call only those.
enum HookFlags : unsigned {
    kUpdateHook = 1,
    kFixedUpdateHook = 2,
    kTriggerEnterHook = 4,
    kTriggerStayHook = 8,
    kTriggerExitHook = 16,
    kCollisionEnterHook = 32,
    kAllHooks = 63,
};

struct TypeInfo {
    std::string name;
    unsigned hooks = kAllHooks;
    std::function<std::unique_ptr<Component>()> create;
    // A copy of a live component; empty for types that cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::vector<FieldInfo> fields;
    std::vector<MessageInfo> messages;
    // The class itself: an instance of a subclass that did not register is told apart and called virtually.
    const std::type_info* cppType = nullptr;
    // The type's own loops over neighbours in a hook list.
    HookList::Run updateRun = nullptr;
    HookList::Run fixedUpdateRun = nullptr;
    int index = -1;  // dense over the registered types

    const FieldInfo* Field(std::string_view n) const;
    const MessageInfo* Message(std::string_view n) const;
    // Whether instances of this type are of the type with that index: 1 or 0, or -1 while nobody asked.
    std::int8_t& KindOf(int other) const;

private:
    mutable std::vector<std::int8_t> kindOf_;
};

// All component types known to the loader, by name.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    int count() const { return static_cast<int>(types_.size()); }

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
        info.cppType = &typeid(T);
        if constexpr (std::is_copy_constructible_v<T>)
            info.copy = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        // &T::Update names Component's own member unless T (or a base between) declares it.
        using Frame = void (Component::*)();
        using Contact = void (Component::*)(Collider&);
        info.hooks = (std::is_same_v<decltype(&T::Update), Frame> ? 0u : kUpdateHook) |
                     (std::is_same_v<decltype(&T::FixedUpdate), Frame> ? 0u : kFixedUpdateHook) |
                     (std::is_same_v<decltype(&T::OnTriggerEnter), Contact> ? 0u : kTriggerEnterHook) |
                     (std::is_same_v<decltype(&T::OnTriggerStay), Contact> ? 0u : kTriggerStayHook) |
                     (std::is_same_v<decltype(&T::OnTriggerExit), Contact> ? 0u : kTriggerExitHook) |
                     (std::is_same_v<decltype(&T::OnCollisionEnter), Contact> ? 0u : kCollisionEnterHook);
        if (info.hooks & kUpdateHook) info.updateRun = &UpdateRun<T>;
        if (info.hooks & kFixedUpdateHook) info.fixedUpdateRun = &FixedUpdateRun<T>;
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
    using QbRegisteredType = T;                                                      \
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
