#pragma once

#include "scene/Component.h"
#include "scene/Event.h"

namespace qb {

class SceneObject;

// A horizontal slider: a touch on it or a drag sets `value` from the touch's position. `fill` is scaled along x
// by the value and `handle` moved along the slider's width.
class Slider : public Component {
    QB_COMPONENT(Slider)
public:
    static void Describe(Schema<Slider>& s);
    void Start() override;

    void SetValue(float v);  // clamps, updates the visuals, and raises onValueChanged when it changed
    void SetValueWithoutNotify(float v);

    float value = 1;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    SceneObject* fill = nullptr;
    SceneObject* handle = nullptr;
    Event onValueChanged;  // persistent calls without an argument of their own receive the value

private:
    void Refresh();
};

}  // namespace qb
