/*
 * Looks up component types by name, and their fields and messages by a linear search where the
 * first match wins; an unknown name gives null.
 */
#include "scene/Reflection.h"

#include <algorithm>

namespace qb {

const FieldInfo* TypeInfo::Field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MessageInfo* TypeInfo::Message(std::string_view n) const {
    for (auto& m : messages)
        if (m.name == n) return &m;
    return nullptr;
}

std::int8_t& TypeInfo::KindOf(int other) const {
    const auto at = static_cast<std::size_t>(other);
    // Grows to cover the types registered so far, with -1 in the new places. Growth invalidates
    // references returned earlier.
    if (at >= kindOf_.size())
        kindOf_.resize(std::max(at + 1, static_cast<std::size_t>(ComponentRegistry::Get().count())), -1);
    return kindOf_[at];
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(TypeInfo info) {
    std::string n = info.name;
    auto it = types_.find(n);
    // A name registered again keeps its index; a new one takes the count before insertion, so
    // indices stay dense from 0.
    info.index = it != types_.end() ? it->second.index : count();
    types_.insert_or_assign(std::move(n), std::move(info));
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

}  // namespace qb
