#pragma once

#include <string_view>
#include "scene/Component.h"

#include "base/Math.h"

namespace qb {

class SceneObject;

// Where a widget or sprite sits: the rectangle of the object's LayoutRect when it has one, else `fallback` centred
// on the object. Local units, relative to the object's position.
struct WidgetRect {
    Vec2 centre;
    Vec2 size;
};
WidgetRect RectOf(const SceneObject& o, Vec2 fallback);

// Alpha and interactivity handed down by transparency groups above an object.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& o);

// Applies an animated "alpha" or "color.r" .. "color.a" value; false for other properties.
bool AnimateColor(Color& c, std::string_view property, float value);

}  // namespace qb
