#include "scene/Shared.h"

#include <vector>

namespace qb {

namespace {
std::vector<SharedValue*>& Values() {
    static std::vector<SharedValue*> all;
    return all;
}
}  // namespace

SharedValue::SharedValue(const char* key, bool listed) : key_(key), listed_(listed && key) {
    SharedValues::Add(this);
}

void SharedValues::Add(SharedValue* value) {
    Values().push_back(value);
}

const std::vector<SharedValue*>& SharedValues::All() {
    return Values();
}

void SharedValues::ResetAll() {
    for (SharedValue* v : Values())
        v->Reset();
}

void SharedValues::AddTo(nlohmann::json& dump) {
    for (const SharedValue* v : Values())
        if (v->name()) dump[v->name()] = v->ToJson();
}

nlohmann::json SharedValues::Save() {
    nlohmann::json saved = nlohmann::json::object();
    for (const SharedValue* v : Values())
        if (v->key() && v->Kept()) saved[v->key()] = v->ToJson();
    return saved;
}

std::vector<std::string> SharedValues::Load(const nlohmann::json& saved) {
    std::vector<std::string> refused;
    if (!saved.is_object()) return {"(not an object)"};
    for (const auto& [key, value] : saved.items()) {
        bool taken = false;
        for (SharedValue* v : Values())
            if (v->key() && v->Kept() && key == v->key()) taken = v->FromJson(value);
        if (!taken) refused.push_back(key);
    }
    return refused;
}

}  // namespace qb
