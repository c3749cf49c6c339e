#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "scene/SceneObject.h"

namespace qb {

// An object tree loaded from a template file. The prototype is built but never placed in a scene, so its
// components can be read (a vehicle's price) without instantiating it.
struct Template {
    std::string path;  // resource path without extension, e.g. "Game/Prefab/Papers/Paper"
    std::string name;  // file name without extension
    std::string file;  // file on disk, for messages
    nlohmann::json tree;
    std::unique_ptr<SceneObject> prototype;

    SceneObject* root() const { return prototype.get(); }
    template <class T>
    T* Get() const {
        return prototype ? prototype->Get<T>() : nullptr;
    }
};

using TemplateRef = std::shared_ptr<const Template>;

}  // namespace qb
