#pragma once

#include <string_view>
#include <vector>

#include "scene/Template.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// The object pools of the road world: one instance of every template per lane or layer, made switched off at scene
// start and afterwards only switched on.
namespace Pool {

// Every template under the folder (in file-name order), as copies that build switched off, so the pooled instances
// wait inactive without running their hooks. The loader's shared templates stay untouched.
std::vector<qb::TemplateRef> LoadSwitchedOff(std::string_view folder);

// Instances of the templates, in template order, as children of parent.
std::vector<qb::SceneObject*> Fill(const std::vector<qb::TemplateRef>& templates, qb::SceneObject* parent);

// Switches on one of the inactive objects, each equally likely; with none inactive (or none at all) nothing is
// placed and null is returned. When every object is inactive this is one draw over the whole set.
qb::SceneObject* SwitchOnRandomInactive(const std::vector<qb::SceneObject*>& objects);

}  // namespace Pool

}  // namespace quobble
