/*
 * Keeps a value inside its range and mirrors it in the fill and handle. Both setters clamp and
 * refresh; SetValue also raises onValueChanged, but only if the clamped value differs, so dragging
 * on past an end stays silent.
 */
#include "widgets/Slider.h"

#include <algorithm>

#include "scene/SceneObject.h"
#include "widgets/Widget.h"

namespace qb {

void Slider::Describe(Schema<Slider>& s) {
    s.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("interactable", &Slider::interactable)
        .Field("fill", &Slider::fill)
        .Field("handle", &Slider::handle)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Message("SetValue", &Slider::SetValue);
}

void Slider::Start() {
    Refresh();
}

void Slider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    if (value != before) onValueChanged.Invoke(Arg{value});
}

void Slider::SetValueWithoutNotify(float v) {
    // std::clamp needs an upper bound no lower than its lower one; with an inverted range the
    // value becomes minValue.
    value = std::clamp(v, minValue, std::max(minValue, maxValue));
    Refresh();
}

void Slider::Refresh() {
    float range = maxValue - minValue;
    float t = range > 0 ? (value - minValue) / range : 0;
    WidgetRect r = RectOf(*object(), {400, 40});
    if (fill) {
        fill->localScale.x = t;
        // A centred fill as wide as the slider keeps its left edge by shifting half the width it
        // lost: at width 400 and t 0.25, 150 to the left.
        fill->localPosition.x = r.centre.x - r.size.x * 0.5f * (1 - t);
    }
    if (handle) handle->localPosition.x = r.centre.x - r.size.x * 0.5f + r.size.x * t;
}

QB_REGISTER(Slider);

}  // namespace qb
