/*
 * Collects shared values as they are constructed, so that they can be reset together or dumped by
 * name.
 */
#include "scene/Shared.h"

#include <vector>

namespace qb {

namespace {
std::vector<SharedValue*>& All() {
    static std::vector<SharedValue*> all;
    return all;
}
}  // namespace

SharedValue::SharedValue(const char* name) : name_(name) {
    // Only the pointer is stored: the derived part is not built yet, so Reset and ToJson cannot be
    // called here.
    SharedValues::Add(this);
}

void SharedValues::Add(SharedValue* value) {
    All().push_back(value);
}

void SharedValues::ResetAll() {
    for (SharedValue* v : All())
        v->Reset();
}

void SharedValues::AddTo(nlohmann::json& dump) {
    for (const SharedValue* v : All())
        if (v->name()) dump[v->name()] = v->ToJson();
}

}  // namespace qb
